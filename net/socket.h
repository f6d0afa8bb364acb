#pragma once

#include "net/platform.h"

#include <functional>
#include <string>

namespace net {

// Owns one IPv4 TCP socket handle and its endpoint. Every operation reports
// failure by its result; nothing here throws.
class Socket {
public:
    static constexpr int max_chunk = 500;

    Socket();
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Opens the socket and sets SO_REUSEADDR on it.
    bool create();
    // Connects to `host` (see address_from_text) at the low 16 bits of `port`.
    bool connect(const std::string& host, int port);
    // Sends every byte of `text`, continuing after partial sends.
    bool send(const std::string& text);
    // Receives at most max_chunk bytes; `text` gets them up to the first NUL.
    // Returns the count received, or 0 when the peer has closed or the
    // receive failed (after a diagnostic line on standard output).
    int recv(std::string& text);

    // Called just before a receive has to wait for the peer, and before
    // the diagnostic line of a failed receive.
    void set_wait_hook(std::function<void()> hook) { wait_hook_ = std::move(hook); }

private:
    int receive_into(char* buffer);

    socket_handle sock;
    sockaddr_in addr;
    std::function<void()> wait_hook_;
};

}  // namespace net
