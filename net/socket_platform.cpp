// The parts of the sockets' platform layer that read the same on every
// platform.
#include "net/socket_platform.h"

namespace net {

bool send_all(socket_handle handle, const char* data, std::size_t length) {
    std::size_t sent = 0;
    while (sent < length) {
        transfer_size n = send_some(handle, data + sent, length - sent);
        if (n < 0) {
            if (last_socket_error() == error_interrupted)
                continue;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace net
