#include "net/socket.h"

#include "net/address.h"
#include "net/texts.h"

#include <cstdio>
#include <cstring>

namespace net {

Socket::Socket() : sock(invalid_socket) {
    std::memset(&addr, 0, sizeof addr);
}

Socket::~Socket() {
    if (sock != invalid_socket)
        closesocket(sock);
}

bool Socket::create() {
    sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock == invalid_socket)
        return false;
    int on = 1;
    if (::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on),
                     sizeof on) != 0)
        return false;
    return prepare_socket(sock) == 0;
}

bool Socket::connect(const std::string& host, int port) {
    if (sock == invalid_socket)
        return false;
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<unsigned short>(port & 0xFFFF));
    // A rejected host text is no address to connect to.
    if (address_from_text(AF_INET, host.c_str(), &addr.sin_addr) != 1)
        return false;
    return ::connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
}

bool Socket::send(const std::string& text) {
    return send_all(sock, text.data(), text.size());
}

// One receive, first without waiting so that the wait hook runs only when
// the peer has nothing for us yet. Returns the count, 0 or -1.
int Socket::receive_into(char* buffer) {
    bool wait = false;
    for (;;) {
        transfer_size n = receive_some(sock, buffer, max_chunk, wait);
        if (n >= 0)
            return static_cast<int>(n);
        int error = last_socket_error();
        if (error == error_interrupted)
            continue;
        if (wait || !would_block(error))
            return -1;
        if (wait_hook_)
            wait_hook_();
        wait = true;
    }
}

int Socket::recv(std::string& text) {
    // The text's own storage is the receive buffer, so what arrives is never
    // copied again; only the bytes received are looked at.
    text.resize(max_chunk);
    int count = receive_into(&text[0]);
    if (count < 0) {
        int error = last_socket_error();
        text.clear();
        // What the console holds goes out first, so the line stands in order.
        if (wait_hook_)
            wait_hook_();
        std::string line(texts::receive_error_before_number);
        line += std::to_string(error);
        line += texts::receive_error_after_number;
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
        return 0;
    }
    const void* nul = std::memchr(text.data(), '\0', static_cast<std::size_t>(count));
    text.resize(nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text.data())
                    : static_cast<std::size_t>(count));
    return count;
}

}  // namespace net
