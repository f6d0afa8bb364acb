#include "net/socket_platform.h"

#include <fcntl.h>

#include <cerrno>

namespace net {

int closesocket(socket_handle handle) {
    return ::close(handle);
}

std::error_code socket_error(int number) {
    return {number, std::generic_category()};
}

std::error_code last_socket_error() {
    return socket_error(errno);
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
    const transfer_size n = ::recv(handle, buffer, length, wait ? 0 : MSG_DONTWAIT);
    if (n < 0 && errno == EAGAIN)
        errno = EWOULDBLOCK;  // one name, where the two differ
    return n;
}

void allow_rebinding(socket_handle listener) {
    int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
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

}  // namespace net
