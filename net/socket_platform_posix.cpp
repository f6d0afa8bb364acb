/*
 * Wraps the POSIX socket calls, leaving a failure's reason in errno, which last_socket_error()
 * must fetch before another call overwrites it. For a connect that does not wait, set_waiting()
 * switches the mode, connect_goes_on() tells a connect under way from a failed one, and
 * connect_outcome() fetches the result once it has ended.
 */
#include "net/socket_platform.h"

#include "os/error_text.h"

#include <fcntl.h>

#include <cerrno>

namespace net {

int closesocket(socket_handle handle) {
    return ::close(handle);
}

std::error_code socket_error(int number) {
    return os::errno_code(number);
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
    // MSG_DONTWAIT holds for this call alone. Without it the socket's own mode decides, so waiting
    // needs O_NONBLOCK off.
    const transfer_size n = ::recv(handle, buffer, length, wait ? 0 : MSG_DONTWAIT);
    if (n < 0 && errno == EAGAIN)
        errno = EWOULDBLOCK;  // one name, where the two differ
    return n;
}

// MSG_PEEK leaves the bytes queued, so the next receive still gets them.
transfer_size peek_some(socket_handle handle, char* buffer, std::size_t length) {
    const transfer_size n = ::recv(handle, buffer, length, MSG_PEEK | MSG_DONTWAIT);
    if (n < 0 && errno == EAGAIN)
        errno = EWOULDBLOCK;
    return n;
}

int set_waiting(socket_handle handle, bool wait) {
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags < 0)
        return -1;
    // F_SETFL replaces the whole set of status flags, so the others are read first and kept.
    return ::fcntl(handle, F_SETFL, wait ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) < 0 ? -1 : 0;
}

bool connect_goes_on(const std::error_code& error) {
    return error == std::errc::operation_in_progress;
}

// SO_ERROR holds the error of a connect that ended in the background. Reading it clears it, so a
// second call would report no error.
std::error_code connect_outcome(socket_handle handle) {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return last_socket_error();
    return error ? socket_error(error) : std::error_code();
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
        // A signal that cuts the wait short starts it again; any other failure goes to the caller
        // as invalid_socket.
        if (peer != invalid_socket || errno != EINTR)
            return peer;
    }
}

}  // namespace net
