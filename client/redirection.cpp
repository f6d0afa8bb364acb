#include "client/redirection.h"

namespace client {

const std::string console_destination = "stdout";

Redirection split_redirection(const std::string& line) {
    std::size_t mark = line.find('>');
    if (mark == std::string::npos)
        return {line, console_destination};
    std::size_t name = line.find_first_not_of(' ', mark + 1);
    std::size_t end = line.find_last_not_of(' ', mark == 0 ? std::string::npos : mark - 1);
    return {mark == 0 || end == std::string::npos ? std::string() : line.substr(0, end + 1),
            name == std::string::npos ? std::string() : line.substr(name)};
}

}  // namespace client
