#include "net/platform.h"
#include "net/socket_library.h"

#include <fcntl.h>
#include <cerrno>

namespace net {

int closesocket(socket_handle handle) {
    return ::close(handle);
}

int last_socket_error() {
    return errno;
}

transfer_size send_some(socket_handle handle, const char* data, std::size_t length) {
#ifdef MSG_NOSIGNAL
    return ::send(handle, data, length, MSG_NOSIGNAL);
#else
    // Where the flag is missing the socket carries SO_NOSIGPIPE instead.
    return ::send(handle, data, length, 0);
#endif
}

transfer_size receive_some(socket_handle handle, char* buffer, std::size_t length, bool wait) {
    return ::recv(handle, buffer, length, wait ? 0 : MSG_DONTWAIT);
}

bool would_block(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

int prepare_socket(socket_handle handle) {
#ifdef SO_NOSIGPIPE
    int on = 1;
    return ::setsockopt(handle, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#else
    (void)handle;
    return 0;
#endif
}

void open_missing_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is this one.
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

// BSD sockets need no library start-up: grant what was asked.
int start_socket_library(unsigned short requested, unsigned short* granted) {
    *granted = requested;
    return 0;
}

void stop_socket_library() {}

}  // namespace net
