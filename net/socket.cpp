/*
 * Opens, connects and drives one IPv4 TCP socket through the platform layer. create() has to come
 * before connect(), which fills in the address and hands it to the system. create(), connect() and
 * send() note a failure in error_, while receive() reports through its caller's error and leaves
 * error_ alone.
 */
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

// Has to run right after the call that failed, before another one replaces the system's last
// error.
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
    // Without a handle no system call is made, so an older reason is cleared rather than reported
    // again.
    if (sock == invalid_socket) {
        error_.clear();
        return false;
    }
    addr.sin_family = AF_INET;
    // Port 65616, for example, becomes 80.
    addr.sin_port = htons(static_cast<unsigned short>(port));  // its low 16 bits
    // A rejected host text is no address to connect to; it has no system
    // reason unless the conversion gave one.
    errno = 0;
    if (address_from_text(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        error_ = errno ? socket_error(errno) : std::error_code();
        return false;
    }
    return ::connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 || failed();
}

bool Socket::send(const std::string& text) {
    error_ = send_all(sock, text.data(), text.size());
    return !error_;
}

long long Socket::receive(char* buffer, std::size_t length, Wait wait, std::error_code& error) {
    const transfer_size n = receive_some(sock, buffer, length, wait == Wait::yes);
    if (n < 0)
        error = last_socket_error();
    return n;
}

Waited Socket::wait(const WakeUp* wake_up, WaitLimit limit) {
    return wait_for(sock, wake_up, limit);
}

}  // namespace net
