#include "support/loopback.h"

#include "net/socket_platform.h"

#include <netinet/tcp.h>
#include <poll.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until `fd` is readable or the deadline passes.
bool wait_readable(int fd, Clock::time_point deadline) {
    for (;;) {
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
    return net::send_all(fd_.get(), data.data(), data.size());
}

std::string Connection::read_exact(std::size_t count, Millis limit) {
    std::string data;
    auto deadline = Clock::now() + limit;
    char buffer[4096];
    while (data.size() < count && wait_readable(fd_.get(), deadline)) {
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
    while (wait_readable(fd_.get(), deadline)) {
        ssize_t n = ::recv(fd_.get(), buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

void Connection::reset() {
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
    int on = 1;
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return Connection(std::move(fd));
}

ClosedPort::ClosedPort() : fd_(net::bind_loopback(0, port_)) {
    if (fd_.get() < 0)
        throw std::runtime_error("cannot bind on loopback");
}

}  // namespace testing_support
