#include "support/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

int bound_loopback_socket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("bind on loopback failed");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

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

Fd& Fd::operator=(Fd&& other) noexcept {
    reset(other.release());
    return *this;
}

int Fd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void Fd::reset(int fd) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

bool Connection::send(const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd_.get(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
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

Listener::Listener() : fd_(bound_loopback_socket(port_)) {
    if (::listen(fd_.get(), 4) != 0)
        throw std::runtime_error("listen failed");
}

Connection Listener::accept(Millis limit) {
    if (!wait_readable(fd_.get(), Clock::now() + limit))
        return Connection(Fd());
    Fd fd(::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    int on = 1;
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return Connection(std::move(fd));
}

ClosedPort::ClosedPort() : fd_(bound_loopback_socket(port_)) {}

}  // namespace testing_support
