#pragma once

#include "net/socket.h"
#include "net/socket_exception.h"

#include <functional>
#include <string>
#include <string_view>

namespace net {

// A connected socket: the constructor connects or throws, and the two
// operators throw SocketException on failure.
class ClientSocket : private Socket {
public:
    ClientSocket(const std::string& host, int port);
    ~ClientSocket() override = default;

    // Sends the bare text, all of it.
    ClientSocket& operator<<(const std::string& text);
    // Receives one chunk of at most 500 bytes (see Socket::recv).
    ClientSocket& operator>>(std::string& text);
    // The same, as a view that is valid until the next receive.
    ClientSocket& operator>>(std::string_view& text);
    // Every byte received and not handed out yet, as one run of chunks
    // (see Socket::recv_run); returns its size, or throws as >> does.
    std::size_t receive_run(char*& run);
    using Socket::hand_out;

    // What each receive call asks for from now on (see Socket).
    using Socket::set_receive_size;

    // Runs `hook` before each receive call, which may wait for the server,
    // so that what has been received so far can be shown and written first.
    void on_wait(std::function<void()> hook) { set_wait_hook(std::move(hook)); }
    // Gives `hook` the diagnostic line of a failed receive to show, so that
    // the console has one writer.
    void on_report(std::function<void(std::string_view line)> hook) {
        set_report_hook(std::move(hook));
    }
};

}  // namespace net
