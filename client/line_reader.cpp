#include "client/line_reader.h"

#include <istream>
#include <ostream>

namespace client {

bool StreamLineReader::read_line(std::string_view prompt, std::string& line) {
    // A console that cannot be written ends the input: no more commands go
    // out whose replies could not be shown.
    if (!(console_ << prompt).flush())
        return false;
    return static_cast<bool>(std::getline(in_, line));
}

}  // namespace client
