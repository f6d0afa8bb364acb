// The system's reason for a socket error number, in words a person reads.
#pragma once

#include <string>

namespace net {

// "Connection refused" for the platform's number of a refused connection,
// and so on ("unknown error" for 0). Windows numbers its socket errors
// apart from errno, so each platform has its own half.
std::string socket_error_text(int error);

}  // namespace net
