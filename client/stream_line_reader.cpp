#include "client/stream_line_reader.h"

#include <istream>
#include <ostream>

namespace client {

bool StreamLineReader::read_line(std::string_view prompt, std::string& line) {
    // A console that cannot be written ends the input: no more commands go
    // out whose replies could not be shown.
    if (!(console_ << prompt).flush())
        return false;
    if (!std::getline(in_, line))
        return false;
    // A carriage return right before the newline belongs to the line's end
    // (a script saved with CRLF line ends), as text mode reads it on Windows.
    if (!in_.eof() && !line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

}  // namespace client
