#include "net/loopback_listener.h"

#include <cstring>

namespace net {

socket_handle bind_loopback(int port, int& bound_port) {
    socket_handle s = open_private_socket();
    if (s == invalid_socket)
        return s;
    // A server restarted at once on its old port must not find it taken.
    int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<unsigned short>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socket_length length = sizeof addr;
    if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        closesocket(s);
        return invalid_socket;
    }
    bound_port = ntohs(addr.sin_port);
    return s;
}

LoopbackListener::LoopbackListener(int port) : handle_(bind_loopback(port, port_)) {
    if (handle_ != invalid_socket && ::listen(handle_, 16) != 0) {
        closesocket(handle_);
        handle_ = invalid_socket;
    }
}

LoopbackListener::~LoopbackListener() {
    if (handle_ != invalid_socket)
        closesocket(handle_);
}

}  // namespace net
