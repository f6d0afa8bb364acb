/*
 * Makes a wait on one socket end early by means of a second: a loopback UDP socket that is sent
 * datagrams at its own address. The constructor leaves the bound address in address_, signal()
 * sends one byte there, and wait_for() watches this socket beside the caller's and drains it.
 * Where it cannot be made or bound it stays invalid, and signal() and drain() then do nothing.
 */
#include "net/wake_up.h"

namespace net {

WakeUp::WakeUp() : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    int length = sizeof address_;
    address_.sin_family = AF_INET;
    address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname writes the address as bound back into address_, the one signal() sends to.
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
    timeval most{};
    if (limit) {
        most.tv_sec = static_cast<long>(limit->count() / 1000);
        // The rest below a second, in microseconds: 1500 ms gives 1 s and 500000 us.
        most.tv_usec = static_cast<long>(limit->count() % 1000 * 1000);
    }
    // Winsock ignores the first argument; a null timeout waits without limit.
    const int n = ::select(0, &readable, nullptr, nullptr, limit ? &most : nullptr);
    if (n == SOCKET_ERROR)
        return Waited::failed;
    if (n == 0)
        return Waited::timed_out;
    // A byte left queued would end the next wait at once.
    if (watched && FD_ISSET(wake_up->handle(), &readable))
        wake_up->drain();
    // When both are readable the caller's socket wins, and the wake-up is already used up.
    return FD_ISSET(socket, &readable) ? Waited::readable : Waited::woken;
}

}  // namespace net
