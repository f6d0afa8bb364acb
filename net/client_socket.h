#pragma once

#include "net/socket.h"
#include "net/socket_exception.h"

#include <functional>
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
class ClientSocket : private Socket {
public:
    ClientSocket(const std::string& host, int port);
    ~ClientSocket() override = default;

    // Sends the bare text, all of it.
    ClientSocket& operator<<(const std::string& text);
    // Receives one chunk of at most 500 bytes (see Socket::recv). A wait
    // that the wait hook gives up is a failed receive here.
    ClientSocket& operator>>(std::string& text);
    // The same, as a view that is valid until the next receive.
    ClientSocket& operator>>(std::string_view& text);
    // Every byte received and not handed out yet, as one run of chunks
    // (see Socket::recv_run); returns its size, or throws as >> does. 0 only
    // when the wait hook gave the wait up.
    std::size_t receive_run(char*& run);
    using Socket::hand_out;

    // What each receive call asks for from now on (see Socket).
    using Socket::set_receive_size;

    // Runs `hook` before each receive call that may wait for the server,
    // so that what has been received so far can be shown and written
    // first (see ReadAhead::set_wait_hook); false gives the wait up. The
    // hook is given the socket's handle: it may wait itself until the
    // server has sent something, or something else has happened.
    void on_wait(std::function<bool(socket_handle)> hook) { set_wait_hook(std::move(hook)); }
};

}  // namespace net
