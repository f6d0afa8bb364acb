#include "net/socket_platform.h"

#include "os/error_text.h"

#include <cerrno>
#include <climits>

namespace net {

int closesocket(socket_handle handle) {
    return ::closesocket(handle);
}

std::error_code socket_error(int number) {
    return {number, os::winsock_category()};
}

// Winsock does not set errno; its own last-error value tells.
std::error_code last_socket_error() {
    return socket_error(WSAGetLastError());
}

// Windows raises no SIGPIPE: a plain send is safe.
transfer_size send_some(socket_handle handle, const char* data, std::size_t length) {
    return ::send(handle, data, static_cast<int>(length < INT_MAX ? length : INT_MAX), 0);
}

// Winsock 1.1 has no per-call "don't wait" flag; asking how much is queued
// tells the same without changing the socket's mode.
transfer_size receive_some(socket_handle handle, char* buffer, std::size_t length, bool wait) {
    if (!wait) {
        u_long queued = 0;
        if (::ioctlsocket(handle, FIONREAD, &queued) != 0)
            return -1;
        if (queued == 0) {
            WSASetLastError(WSAEWOULDBLOCK);
            return -1;
        }
    }
    return ::recv(handle, buffer, static_cast<int>(length < INT_MAX ? length : INT_MAX), 0);
}

void allow_rebinding(socket_handle) {}

int prepare_socket(socket_handle) {
    return 0;
}

// Nothing here starts child processes that could inherit a socket.
socket_handle open_private_socket() {
    return ::socket(AF_INET, SOCK_STREAM, 0);
}

socket_handle accept_private(socket_handle listener) {
    return ::accept(listener, nullptr, nullptr);
}

}  // namespace net
