#include "client/line_reader.h"

#include <istream>
#include <ostream>

namespace client {

bool StreamLineReader::read_line(std::string_view prompt, std::string& line) {
    console_ << prompt;
    console_.flush();
    return static_cast<bool>(std::getline(in_, line));
}

}  // namespace client
