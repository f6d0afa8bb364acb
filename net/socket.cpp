#include "net/socket.h"

#include "net/address.h"
#include "net/time_limit.h"
#include "os/write_all.h"

#include <cerrno>
#include <cstring>

namespace net {
namespace {

// The socket's calls return at once for as long as the object lives.
class NotWaiting {
public:
    explicit NotWaiting(socket_handle handle)
        : handle_(handle), set_(set_waiting(handle, false) == 0) {}
    ~NotWaiting() {
        if (set_)
            set_waiting(handle_, true);
    }
    NotWaiting(const NotWaiting&) = delete;
    NotWaiting& operator=(const NotWaiting&) = delete;
    bool set() const { return set_; }

private:
    socket_handle handle_;
    bool set_;
};

bool would_wait(const std::error_code& error) {
    return error == std::errc::operation_would_block ||
           error == std::errc::resource_unavailable_try_again;
}

}  // namespace

Socket::Socket() : sock(invalid_socket) {
    std::memset(&addr, 0, sizeof addr);
}

Socket::~Socket() {
    if (sock != invalid_socket)
        closesocket(sock);
}

bool Socket::failed() {
    error_ = last_socket_error();
    return false;
}

bool Socket::create() {
    sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock == invalid_socket)
        return failed();
    int on = 1;
    if (::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on),
                     sizeof on) != 0)
        return failed();
    return prepare_socket(sock) == 0 || failed();
}

bool Socket::connect(const std::string& host, int port, WaitLimit limit) {
    if (sock == invalid_socket) {
        error_.clear();
        return false;
    }
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<unsigned short>(port));  // its low 16 bits
    // A rejected host text is no address to connect to; it has no system
    // reason unless the conversion gave one.
    errno = 0;
    if (address_from_text(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        error_ = errno ? socket_error(errno) : std::error_code();
        return false;
    }
    if (!limit)
        return ::connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 ||
               failed();
    error_ = finish_connect(limit);
    return !error_;
}

// A connect that does not wait, then a wait for its end within the limit.
std::error_code Socket::finish_connect(WaitLimit limit) {
    const NotWaiting not_waiting(sock);
    if (!not_waiting.set())
        return last_socket_error();
    if (::connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
        return {};
    const std::error_code begun = last_socket_error();
    if (!connect_goes_on(begun))
        return begun;
    const Deadline deadline(limit);
    for (;;) {
        const Waited waited = wait_for_writable(sock, deadline.left());
        if (waited == Waited::writable)
            return connect_outcome(sock);
        if (waited == Waited::failed)
            return last_socket_error();
        if (deadline.passed())
            return time_limit_passed();
    }
}

bool Socket::send(const std::string& text, WaitLimit limit) {
    error_ = limit ? send_within(text, limit) : send_all(sock, text.data(), text.size());
    return !error_;
}

// Sends that do not wait, and between them a wait until the socket takes
// more, each within the limit: a server that reads nothing cannot hold the
// client for ever.
std::error_code Socket::send_within(const std::string& text, WaitLimit limit) {
    const NotWaiting not_waiting(sock);
    if (!not_waiting.set())
        return last_socket_error();
    Deadline deadline(limit);
    auto send_some_within = [&](const char* from, std::size_t count, std::error_code& error) {
        for (;;) {
            const transfer_size n = send_some(sock, from, count);
            if (n >= 0) {
                deadline.restart();
                return static_cast<long long>(n);
            }
            error = last_socket_error();
            if (!would_wait(error))
                return -1LL;
            const Waited waited = wait_for_writable(sock, deadline.left());
            if (waited == Waited::failed) {
                error = last_socket_error();
                return -1LL;
            }
            if (waited != Waited::writable && deadline.passed()) {
                error = time_limit_passed();
                return -1LL;
            }
        }
    };
    return os::write_all(text.data(), text.size(), send_some_within);
}

bool Socket::ended() {
    if (wait_for(sock, nullptr, std::chrono::milliseconds(0)) != Waited::readable)
        return false;
    char first;
    const transfer_size n = peek_some(sock, &first, 1);
    if (n > 0)
        return false;
    if (n == 0) {
        error_.clear();
        return true;
    }
    const std::error_code error = last_socket_error();
    if (would_wait(error) || error == std::errc::interrupted)
        return false;
    error_ = error;
    return true;
}

long long Socket::receive(char* buffer, std::size_t length, Wait wait, std::error_code& error) {
    const transfer_size n = receive_some(sock, buffer, length, wait == Wait::yes);
    if (n < 0)
        error = last_socket_error();
    return n;
}

Waited Socket::wait(const WakeUp* wake_up, WaitLimit limit) {
    return wait_for(sock, wake_up, limit);
}

}  // namespace net
