#include "net/socket.h"

#include "net/address.h"

#include <cerrno>
#include <cstring>

namespace net {

Socket::Socket() : sock(invalid_socket) {
    std::memset(&addr, 0, sizeof addr);
}

Socket::~Socket() {
    if (sock != invalid_socket)
        closesocket(sock);
}

bool Socket::failed() {
    error_ = last_socket_error();
    return false;
}

bool Socket::create() {
    sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock == invalid_socket)
        return failed();
    int on = 1;
    if (::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on),
                     sizeof on) != 0)
        return failed();
    return prepare_socket(sock) == 0 || failed();
}

bool Socket::connect(const std::string& host, int port) {
    if (sock == invalid_socket) {
        error_ = 0;
        return false;
    }
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<unsigned short>(port & 0xFFFF));
    // A rejected host text is no address to connect to; it has no system
    // reason unless the conversion gave one.
    errno = 0;
    if (address_from_text(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        error_ = errno;
        return false;
    }
    return ::connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 || failed();
}

bool Socket::send(const std::string& text) {
    return send_all(sock, text.data(), text.size()) || failed();
}

long long Socket::Receives::receive(char* buffer, std::size_t length, bool wait, int& error) {
    const transfer_size n = receive_some(sock_, buffer, length, wait);
    if (n < 0)
        error = last_socket_error();
    return n;
}

void Socket::set_wait_hook(std::function<bool(socket_handle)> hook) {
    if (!hook) {
        ahead_.set_wait_hook(nullptr);
        return;
    }
    ahead_.set_wait_hook([this, hook = std::move(hook)] { return hook(sock); });
}

int Socket::recv(std::string& text) {
    std::string_view chunk;
    int count = recv(chunk);
    text.assign(chunk.data(), chunk.size());
    return count;
}

std::size_t Socket::recv_run(char*& run) {
    const std::size_t size = ahead_.run(run);
    error_ = ahead_.error();
    return size;
}

int Socket::recv(std::string_view& text) {
    const std::size_t count = ahead_.next_chunk(text);
    error_ = ahead_.error();
    return static_cast<int>(count);
}

}  // namespace net
