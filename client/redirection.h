#pragma once

#include <string>

namespace client {

struct Redirection {
    std::string command;      // what is sent to the server
    std::string destination;  // "stdout", or the name of a file for the reply
};

// Splits a typed line at its first ">": the command is what stands before
// it less trailing spaces, the destination what follows less leading spaces.
// Only the space character is trimmed. A line without ">" is all command.
Redirection split_redirection(const std::string& line);

}  // namespace client
