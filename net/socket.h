#pragma once

#include "net/read_ahead.h"
#include "net/socket_platform.h"
#include "net/wake_up.h"

#include <cstddef>
#include <string>
#include <system_error>

namespace net {

// Owns one IPv4 TCP socket handle and its endpoint. Every operation reports
// failure by its result, and last_error() tells the system's reason;
// nothing here throws or writes.
class Socket {
public:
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
    // One receive, as ByteSource::receive says.
    long long receive(char* buffer, std::size_t length, Wait wait, std::error_code& error);
    // Waits on the socket, as wait_for() does.
    Waited wait(const WakeUp* wake_up, WaitLimit limit);

    // The system's reason for the operation that failed last; none for a
    // host text that names no address.
    const std::error_code& last_error() const { return error_; }

private:
    bool failed();  // notes the system's reason; false

    socket_handle sock;
    sockaddr_in addr;
    std::error_code error_;
};

}  // namespace net
