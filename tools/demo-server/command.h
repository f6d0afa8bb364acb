// One command off the connection. The conversation has no framing, and a
// client sends nothing more until its command is answered: a command is
// what arrives until the connection falls quiet, however the system cut
// it up on the way.
#pragma once

#include "net/socket_platform.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace demo {

// How long no byte must come for a command to have ended. A command cut in
// two would get two replies, which a client that reads the conversation's
// chunks can take for one reply that never ends; a loaded machine, a
// client under Valgrind or Wine can leave gaps of some milliseconds within
// one send, so the most that a person does not notice on each command is
// taken rather than the least.
constexpr std::chrono::milliseconds command_quiet_time{20};

// The most of one command that is held: a client that never stops sending
// is answered there. 1 MiB takes the longest line a client sends whole at
// once; past 4 KiB (Session::longest_command) a command is only too long.
constexpr std::size_t longest_held_command = std::size_t(1) << 20;

// Waits for the next command; false once the client has gone.
bool receive_command(net::socket_handle peer, std::string& command);

}  // namespace demo
