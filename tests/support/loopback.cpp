#include "support/loopback.h"

#include "net/socket_platform.h"

#include <linux/sockios.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until `fd` is readable or the deadline passes.
bool wait_readable(int fd, Clock::time_point deadline) {
    for (;;) {
        // Worked out anew each round, so an interrupted poll does not lengthen the wait. Less than
        // a whole millisecond left counts as passed.
        auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left));
        if (r > 0)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
    }
}

}  // namespace

bool Connection::send(const std::string& data) {
    // send_all() reports an error, which tests false when everything was sent, hence the negation.
    return !net::send_all(fd_.get(), data.data(), data.size());
}

void Connection::send_rows(int times, std::size_t row_bytes, Millis gap) {
    // The newline is part of the size: 64 gives 63 letters and "\n". row_bytes must be at least 1.
    const std::string row = std::string(row_bytes - 1, 'r') + "\n";
    for (int sent = 0; sent < times; ++sent) {
        send(row);
        std::this_thread::sleep_for(gap);
    }
}

std::size_t Connection::send_without_waiting(const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_DONTWAIT affects this call alone, so send() can still block on the same socket. A
        // full buffer ends the loop, and the count returned may be less than the data.
        const ssize_t n =
            ::send(fd_.get(), data.data() + sent, data.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    return sent;
}

std::size_t Connection::settle() {
    int unsent = 0;
    for (int tries = 0; tries < 200; ++tries) {
        // This counts bytes not yet sent, leaving out those sent but not acknowledged. After 200
        // tries of 5 ms, about a second, what is still unsent is returned.
        if (::ioctl(fd_.get(), SIOCOUTQNSD, &unsent) != 0 || unsent == 0)
            break;
        std::this_thread::sleep_for(Millis(5));
    }
    return static_cast<std::size_t>(unsent);
}

std::string Connection::read_exact(std::size_t count, Millis limit) {
    std::string data;
    auto deadline = Clock::now() + limit;
    char buffer[4096];
    while (data.size() < count && wait_readable(fd_.get(), deadline)) {
        // Bytes beyond count stay in the socket for the next read. For a count of 5000, a full
        // first read of 4096 leaves 904 to ask for.
        std::size_t want = std::min(sizeof buffer, count - data.size());
        ssize_t n = ::recv(fd_.get(), buffer, want, 0);
        if (n <= 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

std::string Connection::read_to_end(Millis limit) {
    std::string data;
    auto deadline = Clock::now() + limit;
    char buffer[4096];
    // At the deadline, what has arrived so far is returned, just as at the end of the connection.
    while (wait_readable(fd_.get(), deadline)) {
        ssize_t n = ::recv(fd_.get(), buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

void Connection::reset() {
    // Lingering for zero seconds makes the close send a reset and drop unsent data, where a plain
    // close would end the stream in order.
    linger hard{1, 0};
    ::setsockopt(fd_.get(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    fd_.reset();
}

Listener::Listener() {
    if (!listener_.listening())
        throw std::runtime_error("cannot listen on loopback");
}

Connection Listener::accept(Millis limit) {
    if (!wait_readable(listener_.handle(), Clock::now() + limit))
        return Connection(Fd());
    Fd fd(listener_.accept());
    // With Nagle's algorithm off, small sends are not held back and merged while earlier data
    // awaits its acknowledgement.
    int on = 1;
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return Connection(std::move(fd));
}

Connection dial(int port) {
    Fd fd(net::open_private_socket());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A refused connection does not throw; the descriptor is dropped and the caller checks the
    // result.
    if (fd.valid() &&
        ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        fd.reset();
    return Connection(std::move(fd));
}

ClosedPort::ClosedPort() : fd_(tools::bind_loopback(0, port_)) {
    if (fd_.get() < 0)
        throw std::runtime_error("cannot bind on loopback");
}

}  // namespace testing_support
