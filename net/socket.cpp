#include "net/socket.h"

#include "net/address.h"
#include "net/texts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace net {

Socket::Socket() : sock(invalid_socket) {
    std::memset(&addr, 0, sizeof addr);
}

Socket::~Socket() {
    if (sock != invalid_socket)
        closesocket(sock);
}

bool Socket::create() {
    sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock == invalid_socket)
        return false;
    int on = 1;
    if (::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on),
                     sizeof on) != 0)
        return false;
    return prepare_socket(sock) == 0;
}

bool Socket::connect(const std::string& host, int port) {
    if (sock == invalid_socket)
        return false;
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<unsigned short>(port & 0xFFFF));
    // A rejected host text is no address to connect to.
    if (address_from_text(AF_INET, host.c_str(), &addr.sin_addr) != 1)
        return false;
    return ::connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
}

bool Socket::send(const std::string& text) {
    return send_all(sock, text.data(), text.size());
}

// One receive into the empty read-ahead buffer, after the wait hook. The
// hook runs before every receive, since any receive may wait: first asking
// without waiting whether it would cost a system call per round trip,
// while the hook costs none when nothing is pending (the relay writes out
// each run before it asks for the next). Returns the count, 0 or -1.
transfer_size Socket::receive_ahead() {
    // Only the pages a receive fills are ever touched. Receives land at a
    // cache line's start, with the spare byte just before it: the system's
    // copy into the buffer, the NUL search and the write out of it all run
    // on aligned bytes, which cut the client's own CPU by a quarter.
    if (!ahead_) {
        ahead_.reset(new char[alignment + read_ahead_capacity]);
        const auto address = reinterpret_cast<std::uintptr_t>(ahead_.get());
        origin_ = alignment - address % alignment;
    }
    ahead_begin_ = ahead_end_ = origin_;
    nul_at_ = 0;
    if (wait_hook_)
        wait_hook_();
    for (;;) {
        transfer_size n = receive_some(sock, ahead_.get() + origin_, receive_size_, true);
        if (n >= 0) {
            ahead_end_ += static_cast<std::size_t>(n);
            return n;
        }
        if (last_socket_error() != error_interrupted)
            return -1;
    }
}

// A closed or broken connection counts only once every byte that came
// before it has been handed out. True when nothing is left to hand out.
bool Socket::ahead_is_empty() {
    if (ahead_begin_ != ahead_end_)
        return false;
    transfer_size received = receive_ahead();
    if (received < 0)
        report_receive_error(last_socket_error());
    return received <= 0;
}

void Socket::set_receive_size(std::size_t size) {
    receive_size_ = std::clamp<std::size_t>(size, 1, read_ahead_capacity);
}

std::size_t Socket::first_nul_from(std::size_t at) const {
    const void* nul = std::memchr(ahead_.get() + at, '\0', ahead_end_ - at);
    return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - ahead_.get())
               : ahead_end_;
}

// Through the hook when there is one: the console then has one writer,
// and what it holds goes out first, so the line stands in order.
void Socket::report_receive_error(int error) {
    const std::string line = texts::receive_error_line(error);
    if (report_hook_) {
        report_hook_(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

int Socket::recv(std::string& text) {
    std::string_view chunk;
    int count = recv(chunk);
    text.assign(chunk.data(), chunk.size());
    return count;
}

int Socket::recv(std::string_view& text) {
    text = {};
    if (ahead_is_empty())
        return 0;
    const std::size_t begin = ahead_begin_;
    const std::size_t count = std::min(max_chunk, ahead_end_ - begin);
    ahead_begin_ += count;
    // The buffer is searched for NUL bytes once, not once per chunk.
    if (nul_at_ < begin)
        nul_at_ = first_nul_from(begin);
    text = std::string_view(ahead_.get() + begin, std::min(nul_at_, ahead_begin_) - begin);
    return static_cast<int>(count);
}

std::size_t Socket::recv_run(char*& run) {
    run = nullptr;
    if (ahead_is_empty())
        return 0;
    run = ahead_.get() + ahead_begin_;
    return ahead_end_ - ahead_begin_;
}

}  // namespace net
