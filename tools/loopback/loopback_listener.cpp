#include "tools/loopback/loopback_listener.h"

#include <climits>
#include <cstring>

namespace tools {

namespace {

// The longest backlog the system grants: a larger one asked for is
// silently reduced to it, as POSIX allows and Linux (net.core.somaxconn),
// the BSDs and Winsock (whose SOMAXCONN, "the most the provider allows",
// this value is) do. The headers' SOMAXCONN can lie below what the running
// system grants, and on Winsock 1.1 is 5.
constexpr int largest_backlog = INT_MAX;

// Gives `handle` up for the error the call before it failed with.
net::socket_handle given_up(net::socket_handle handle, std::error_code* error) {
    const std::error_code number = net::last_socket_error();
    if (handle != net::invalid_socket)
        net::closesocket(handle);
    if (error)
        *error = number;
    return net::invalid_socket;
}

}  // namespace

net::socket_handle bind_loopback(int port, int& bound_port, std::error_code* error) {
    net::socket_handle s = net::open_private_socket();
    if (s == net::invalid_socket)
        return given_up(s, error);
    net::allow_rebinding(s);
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<unsigned short>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    net::socket_length length = sizeof addr;
    if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        return given_up(s, error);
    bound_port = ntohs(addr.sin_port);
    return s;
}

LoopbackListener::LoopbackListener(int port) : handle_(bind_loopback(port, port_, &error_)) {
    if (handle_.valid() && ::listen(handle_.get(), largest_backlog) != 0) {
        error_ = net::last_socket_error();
        handle_.reset();
    }
}

}  // namespace tools
