#pragma once

#include "net/read_ahead.h"
#include "net/socket.h"
#include "net/socket_exception.h"

#include <optional>
#include <string>
#include <string_view>

namespace net {

// The sentences a ClientSocket's SocketException carries.
constexpr std::string_view could_not_create_socket = "Could not create client socket.";
constexpr std::string_view could_not_connect = "Could not bind to port.";
constexpr std::string_view could_not_write_socket = "Could not write to socket.";
constexpr std::string_view could_not_read_socket = "Could not read from socket.";

// A connected socket: the constructor connects or throws, and the two
// operators throw SocketException on failure, with the system's reason.
// The relay reads replies through its read-ahead, as the source of their
// bytes; the receive operator is a chunk of the same.
//
// A time limit, where one is given, holds for connecting and for each
// send: past it they throw with net::time_limit_passed() as the error.
class ClientSocket : private Socket, public ByteSource {
public:
    ClientSocket(const std::string& host, int port, WaitLimit limit = std::nullopt);
    ~ClientSocket() override = default;

    // Sends the bare text, all of it.
    ClientSocket& operator<<(const std::string& text);
    // The time limit the socket was given; none for none.
    WaitLimit time_limit() const { return limit_; }
    // What tells that the connection has already ended, when it has: the
    // peer's close or a reset waits on the socket, before any byte still
    // to be handed out. Takes nothing and never waits.
    std::optional<SocketException> ended();
    // What a wait watches (see ended(): whether it was for an end).
    using Socket::handle;
    // Receives one chunk of at most 500 bytes, as a receive of that size
    // would (see ReadAhead): `text` gets its bytes up to the first NUL.
    // Empty after a throw.
    ClientSocket& operator>>(std::string& text);

    // The bytes received and not handed out yet, which a reply is read from.
    ReadAhead& read_ahead() { return ahead_; }

    long long receive(char* buffer, std::size_t length, Wait wait,
                      std::error_code& error) override {
        return Socket::receive(buffer, length, wait, error);
    }
    Waited wait(const WakeUp* wake_up, WaitLimit limit) override {
        return Socket::wait(wake_up, limit);
    }

private:
    WaitLimit limit_;
    ReadAhead ahead_;
};

// The failure of a receive, as the client tells it.
SocketException receive_failure(const std::error_code& code);

}  // namespace net
