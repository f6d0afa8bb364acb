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
    // Connects to `host` (see address_from_text) at the low 16 bits of
    // `port`, within `limit` where there is one (else as long as the
    // system tries): past it, the error is net::time_limit_passed().
    bool connect(const std::string& host, int port, WaitLimit limit = std::nullopt);
    // Sends every byte of `text`, continuing after partial sends. With a
    // `limit`, a send that moves no byte for that long fails with
    // net::time_limit_passed() instead of waiting for ever.
    bool send(const std::string& text, WaitLimit limit = std::nullopt);
    // Whether the connection has ended before any byte that waits on it:
    // the peer's close (no error) or a failure such as a reset, waiting on
    // the socket. Takes nothing, and never waits.
    bool ended();
    // One receive, as ByteSource::receive says.
    long long receive(char* buffer, std::size_t length, Wait wait, std::error_code& error);
    // Waits on the socket, as wait_for() does.
    Waited wait(const WakeUp* wake_up, WaitLimit limit);

    // The handle, for a wait of the caller's own beside other handles.
    socket_handle handle() const { return sock; }

    // The system's reason for the operation that failed last; none for a
    // host text that names no address.
    const std::error_code& last_error() const { return error_; }

private:
    bool failed();  // notes the system's reason; false
    std::error_code finish_connect(WaitLimit limit);
    std::error_code send_within(const std::string& text, WaitLimit limit);

    socket_handle sock;
    sockaddr_in addr;
    std::error_code error_;
};

}  // namespace net
