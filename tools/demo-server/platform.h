// The demo server's own calls into the platform's sockets, beyond what the
// client's socket layer offers (the build picks platform_posix.cpp or
// platform_windows.cpp).
#pragma once

#include "net/socket_platform.h"

#include <chrono>
#include <system_error>

namespace demo {

// Waits until a byte (or the close) is there to receive on `peer`, for at
// most `quiet`; false when the time has passed in silence.
bool arrives_within(net::socket_handle peer, std::chrono::milliseconds quiet);

// Whether an accept failed with `error` for want of a descriptor, or of
// the memory for one: a failure that lasts until a connection is closed.
bool short_of_descriptors(const std::error_code& error);

}  // namespace demo
