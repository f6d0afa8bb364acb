#pragma once

#include "net/socket_exception.h"
#include "net/wake_up.h"

#include <chrono>
#include <string>

namespace client {

// Why a connection could not be made, was lost, or was given up at the
// time limit `limit`, as one line without its end (see tell_reason): where
// the server was looked for, and the system's reason. The fixed failure
// texts name neither; scripts read those on standard output, byte for byte.
std::string failure_reason(const net::SocketException& failure, int port, net::WaitLimit limit);

// A time limit as a person reads it: "2.5 s", "0.001 s", "30 s".
std::string seconds_text(std::chrono::milliseconds limit);

}  // namespace client
