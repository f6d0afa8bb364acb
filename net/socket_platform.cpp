// The parts of the sockets' platform layer that read the same on every
// platform.
#include "net/socket_platform.h"

#include "os/write_all.h"

namespace net {

std::error_code send_all(socket_handle handle, const char* data, std::size_t length) {
    return os::write_all(data, length,
                         [handle](const char* from, std::size_t count, std::error_code& error) {
                             const transfer_size n = send_some(handle, from, count);
                             if (n < 0)
                                 error = last_socket_error();
                             return static_cast<long long>(n);
                         });
}

}  // namespace net
