#include "client/redirection.h"

#include "net/texts.h"

#include <algorithm>

namespace client {

Redirection split_redirection(const std::string& line) {
    const std::size_t mark = line.find(texts::redirection_mark);
    if (mark == std::string::npos)
        return {line, std::string(texts::console_destination)};
    std::string command = line.substr(0, mark);
    command.erase(command.find_last_not_of(' ') + 1);  // all of it when only spaces
    const std::size_t name = std::min(line.find_first_not_of(' ', mark + 1), line.size());
    return {command, line.substr(name)};
}

}  // namespace client
