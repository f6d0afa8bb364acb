#include "net/socket_library.h"
#include "net/socket_platform.h"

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

int prepare_socket(socket_handle handle) {
#ifdef SO_NOSIGPIPE
    int on = 1;
    return ::setsockopt(handle, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#else
    (void)handle;
    return 0;
#endif
}

// Where the flag is missing, the descriptor is marked just after it is made.
socket_handle open_private_socket() {
#ifdef SOCK_CLOEXEC
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
#else
    socket_handle s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s != invalid_socket)
        ::fcntl(s, F_SETFD, FD_CLOEXEC);
    return s;
#endif
}

socket_handle accept_private(socket_handle listener) {
    for (;;) {
#ifdef SOCK_CLOEXEC
        socket_handle peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
#else
        socket_handle peer = ::accept(listener, nullptr, nullptr);
        if (peer != invalid_socket)
            ::fcntl(peer, F_SETFD, FD_CLOEXEC);
#endif
        if (peer != invalid_socket || errno != EINTR)
            return peer;
    }
}

// BSD sockets need no library start-up: grant what was asked.
int start_socket_library(unsigned short requested, unsigned short* granted) {
    *granted = requested;
    return 0;
}

void stop_socket_library() {}

}  // namespace net
