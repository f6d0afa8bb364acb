#include "net/wake_up.h"

#include <algorithm>

namespace net {
namespace {

// select's limit; a long one is cut to what its fields hold.
timeval select_limit(std::chrono::milliseconds limit) {
    const auto count = std::min<std::chrono::milliseconds::rep>(limit.count(), 1'000'000'000);
    timeval most{};
    most.tv_sec = static_cast<long>(count / 1000);
    most.tv_usec = static_cast<long>(count % 1000 * 1000);
    return most;
}

}  // namespace

WakeUp::WakeUp() : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    int length = sizeof address_;
    address_.sin_family = AF_INET;
    address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket_.valid() &&
        (::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address_), sizeof address_) != 0 ||
         ::getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address_), &length) != 0))
        socket_.reset();
}

WakeUp::~WakeUp() = default;

bool WakeUp::valid() const {
    return socket_.valid();
}

void WakeUp::signal() const {
    const char byte = 0;
    if (socket_.valid())
        ::sendto(socket_.get(), &byte, 1, 0, reinterpret_cast<const sockaddr*>(&address_),
                 sizeof address_);
}

// Winsock 1.1 has no per-call "don't wait" flag: what is queued tells.
void WakeUp::drain() const {
    u_long queued = 0;
    char byte;
    while (socket_.valid() && ::ioctlsocket(socket_.get(), FIONREAD, &queued) == 0 && queued > 0)
        ::recv(socket_.get(), &byte, 1, 0);
}

Waited wait_for(socket_handle socket, const WakeUp* wake_up, WaitLimit limit) {
    const bool watched = wake_up && wake_up->valid();
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    if (watched)
        FD_SET(wake_up->handle(), &readable);
    timeval most = limit ? select_limit(*limit) : timeval{};
    const int n = ::select(0, &readable, nullptr, nullptr, limit ? &most : nullptr);
    if (n == SOCKET_ERROR)
        return Waited::failed;
    if (n == 0)
        return Waited::timed_out;
    if (watched && FD_ISSET(wake_up->handle(), &readable))
        wake_up->drain();
    return FD_ISSET(socket, &readable) ? Waited::readable : Waited::woken;
}

// A connect begun without waiting that fails is told among the exceptions.
Waited wait_for_writable(socket_handle socket, WaitLimit limit) {
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket, &writable);
    FD_SET(socket, &failed);
    timeval most = limit ? select_limit(*limit) : timeval{};
    const int n = ::select(0, nullptr, &writable, &failed, limit ? &most : nullptr);
    if (n == SOCKET_ERROR)
        return Waited::failed;
    return n == 0 ? Waited::timed_out : Waited::writable;
}

}  // namespace net
