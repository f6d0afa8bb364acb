/*
 * Splits a typed line at its first mark, trimming only spaces around the cut.
 */
#include "client/redirection.h"

#include <algorithm>

namespace client {

std::size_t destination_start(std::string_view line) {
    const std::size_t mark = line.find(redirection_mark);
    if (mark == std::string_view::npos)
        return mark;
    // With only spaces after the mark the search gives npos; the line's size keeps substr in
    // range, so "a > " yields 4 and an empty destination.
    return std::min(line.find_first_not_of(' ', mark + 1), line.size());
}

Redirection split_redirection(const std::string& line) {
    const std::size_t mark = line.find(redirection_mark);
    if (mark == std::string::npos)
        return {line, std::string(console_destination)};
    std::string command = line.substr(0, mark);
    command.erase(command.find_last_not_of(' ') + 1);  // all of it when only spaces
    return {command, line.substr(destination_start(line))};
}

}  // namespace client
