#pragma once

#include "net/socket_exception.h"

#include <string>

namespace client {

// Why a connection could not be made or was lost, as one plain line for a
// person at the terminal (without its line end): where the server was
// looked for, and the system's reason. The fixed failure texts name
// neither; scripts read those, and only those.
std::string failure_reason(const net::SocketException& failure, int port);

}  // namespace client
