/*
 * Opens a TCP socket bound to the loopback address and listens on it. bind_loopback() does the
 * first part and can be used alone; each failure closes the socket and leaves its error number
 * behind.
 */
#include "net/loopback_listener.h"

#include <cstring>

namespace net {

namespace {

// Gives `handle` up for the error the call before it failed with.
socket_handle given_up(socket_handle handle, int* error) {
    // Read before closesocket(), which could replace the number.
    const int number = last_socket_error();
    if (handle != invalid_socket)
        closesocket(handle);
    if (error)
        *error = number;
    return invalid_socket;
}

}  // namespace

socket_handle bind_loopback(int port, int& bound_port, int* error) {
    socket_handle s = open_private_socket();
    if (s == invalid_socket)
        return given_up(s, error);
    allow_rebinding(s);
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<unsigned short>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socket_length length = sizeof addr;
    // With port 0 the system picks a free port, so the bound one is read back.
    if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        return given_up(s, error);
    bound_port = ntohs(addr.sin_port);
    return s;
}

// port_ and error_ are written while handle_ is being initialised; an initialiser of theirs that
// ran later would overwrite them.
LoopbackListener::LoopbackListener(int port) : handle_(bind_loopback(port, port_, &error_)) {
    if (handle_.valid() && ::listen(handle_.get(), 16) != 0) {
        error_ = last_socket_error();
        handle_.reset();
    }
}

}  // namespace net
