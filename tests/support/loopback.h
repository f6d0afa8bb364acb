// Loopback TCP peers for the tests: a listener on 127.0.0.1 and the server
// side of one accepted connection. Every wait has a hard limit.
#pragma once

#include "os/owned.h"
#include "tools/loopback/loopback_listener.h"

#include <chrono>
#include <string>

namespace testing_support {

using Millis = std::chrono::milliseconds;
constexpr Millis hard_limit{15000};

using Fd = os::Descriptor;

class Connection {
public:
    explicit Connection(Fd fd) : fd_(std::move(fd)) {}
    bool valid() const { return fd_.get() >= 0; }
    // One send of all of `data` (as one segment on loopback when small).
    bool send(const std::string& data);
    // Sends what the connection takes of `data` without waiting; returns
    // the count taken.
    std::size_t send_without_waiting(const std::string& data);
    // Waits a little until every byte taken has reached the peer's side (on
    // loopback: its receive queue); returns the count still on this side.
    std::size_t settle();
    // Reads exactly `count` bytes, or fewer when the peer closes or the
    // limit passes.
    std::string read_exact(std::size_t count, Millis limit = hard_limit);
    // Reads until the peer closes (or the limit passes).
    std::string read_to_end(Millis limit = hard_limit);
    // Sends `times` rows of `row_bytes` bytes (a newline last), each `gap`
    // after the one before: a reply that runs for a while.
    void send_rows(int times, std::size_t row_bytes, Millis gap = Millis(150));
    // Orderly close (FIN).
    void close() { fd_.reset(); }
    // Abortive close: the peer sees a reset.
    void reset();

private:
    Fd fd_;
};

class Listener {
public:
    // Listens on 127.0.0.1 at a port the system picks.
    Listener();
    int port() const { return listener_.port(); }
    // Waits for one connection; invalid when none came within the limit.
    Connection accept(Millis limit = hard_limit);

private:
    tools::LoopbackListener listener_;
};

// A connection to 127.0.0.1 at `port`, as a client makes one; invalid when
// it cannot be made.
Connection dial(int port);

// A loopback port on which nothing listens, held bound for the object's
// life so that no one else takes it.
class ClosedPort {
public:
    ClosedPort();
    int port() const { return port_; }

private:
    int port_;  // set while fd_ is made, so declared first and left uninitialised
    Fd fd_;
};

}  // namespace testing_support
