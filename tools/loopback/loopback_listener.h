#pragma once

#include "net/socket_platform.h"

#include <system_error>

namespace tools {

// A TCP listener on 127.0.0.1, for the servers the client is tried against:
// the demo server, the bench's server and the tests' fake peers. Neither it
// nor the connections it accepts are inherited by child processes.
class LoopbackListener {
public:
    // Listens at `port`, with the longest backlog the system grants; 0
    // lets the system pick a free port.
    explicit LoopbackListener(int port = 0);

    bool listening() const { return handle_.valid(); }
    // The system's reason when it is not listening.
    const std::error_code& error() const { return error_; }
    // The port listened at, also when the system picked it.
    int port() const { return port_; }
    net::socket_handle handle() const { return handle_.get(); }
    // Waits for the next connection; net::invalid_socket when accepting fails.
    net::socket_handle accept() const { return net::accept_private(handle_.get()); }

private:
    // Declared first: bind_loopback() sets them while handle_ is made.
    int port_ = 0;
    std::error_code error_;
    net::OwnedSocket handle_;
};

// A socket bound to 127.0.0.1 at `port` (0: the system picks), not yet
// listening, and the port it got; net::invalid_socket when it cannot be had,
// with the system's reason in `error` where it is given.
net::socket_handle bind_loopback(int port, int& bound_port, std::error_code* error = nullptr);

}  // namespace tools
