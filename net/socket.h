#pragma once

#include "net/read_ahead.h"
#include "net/socket_platform.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace net {

// Owns one IPv4 TCP socket handle and its endpoint. Every operation reports
// failure by its result, and last_error() tells the system's reason;
// nothing here throws or writes.
class Socket {
public:
    // The most one chunk holds: what one receive of the conversation reads.
    static constexpr std::size_t max_chunk = ReadAhead::chunk;

    Socket();
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Opens the socket and sets SO_REUSEADDR on it.
    bool create();
    // Connects to `host` (see address_from_text) at the low 16 bits of `port`.
    bool connect(const std::string& host, int port);
    // Sends every byte of `text`, continuing after partial sends.
    bool send(const std::string& text);
    // Hands out the next chunk, as one receive of at most max_chunk bytes
    // would return it (see ReadAhead); `text` gets its bytes up to the first
    // NUL. Returns the chunk's byte count, or 0 once every byte received has
    // been handed out and the peer has closed, or the receive failed.
    int recv(std::string& text);
    // The same, with the chunk's text as a view into the read-ahead buffer,
    // valid until the next receive.
    int recv(std::string_view& text);

    // The relay's path, which copies nothing: `run` is set to every byte
    // received and not handed out yet (see ReadAhead::run). Returns the
    // run's size, or 0 as recv does, or when the wait hook gave the wait up.
    std::size_t recv_run(char*& run);
    // Hands out the first `count` bytes of the run: whole chunks, or all.
    void hand_out(std::size_t count) { ahead_.hand_out(count); }
    // Whether the last receive was given up by the wait hook.
    bool interrupted() const { return ahead_.failure() == ReadAhead::Failure::interrupted; }

    // What a receive asks for from now on, in whole chunks (see ReadAhead).
    void set_receive_size(std::size_t size) { ahead_.set_receive_size(size); }
    // Called before each receive that may wait for the peer (see ReadAhead),
    // with the socket's handle, so that the hook can wait for it together
    // with something else.
    void set_wait_hook(std::function<bool(socket_handle)> hook);

    // The system's error number of the operation that failed last; 0 for a
    // receive that found the connection closed.
    int last_error() const { return error_; }

private:
    // The socket's receive calls, as the read-ahead asks for them.
    class Receives : public ByteSource {
    public:
        explicit Receives(const socket_handle& sock) : sock_(sock) {}
        long long receive(char* buffer, std::size_t length, bool wait, int& error) override;

    private:
        const socket_handle& sock_;
    };

    bool failed();  // notes the system's reason; false

    socket_handle sock;
    sockaddr_in addr;
    Receives receives_{sock};
    ReadAhead ahead_{receives_};
    int error_ = 0;
};

}  // namespace net
