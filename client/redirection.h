#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace client {

// The mark that ends a command and begins the name of its reply's file, and
// the destination that names the console.
constexpr char redirection_mark = '>';
constexpr std::string_view console_destination = "stdout";

struct Redirection {
    std::string command;      // what is sent to the server
    std::string destination;  // "stdout", or the name of a file for the reply
};

// Splits a typed line at its first ">": the command is what stands before
// it less trailing spaces, the destination what follows less leading spaces.
// Only the space character is trimmed. A line without ">" is all command.
Redirection split_redirection(const std::string& line);

// Where the destination begins in `line`: after its first ">" and the
// spaces that follow; npos when the line has no ">".
std::size_t destination_start(std::string_view line);

}  // namespace client
