#pragma once

#include "net/socket_platform.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace net {

// Owns one IPv4 TCP socket handle and its endpoint. Every operation reports
// failure by its result; nothing here throws.
class Socket {
public:
    // The most one chunk holds: what one receive of the conversation reads.
    static constexpr std::size_t max_chunk = 500;
    // The most one receive call of the system asks for. Chunks are handed
    // out of what it brought, so a bulk reply costs one call per receive,
    // not one per chunk.
    static constexpr std::size_t read_ahead_capacity = std::size_t{1} << 20;
    // What a receive call asks for until set_receive_size() says otherwise.
    static constexpr std::size_t default_receive_size = std::size_t{1} << 16;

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
    // Hands out the next chunk: the next max_chunk bytes received, or fewer
    // when no more have arrived; `text` gets them up to the first NUL.
    // Returns the chunk's byte count, or 0 once every byte received has been
    // handed out and the peer has closed, or the receive failed (after its
    // diagnostic line, see set_report_hook).
    int recv(std::string& text);
    // The same, with the chunk's text as a view into the read-ahead buffer,
    // valid until the next receive.
    int recv(std::string_view& text);

    // The relay's path, which copies nothing: `run` is set to every byte
    // received and not handed out yet, after a receive when there were none.
    // recv would hand them out as the chunks cut from the run's start in
    // steps of max_chunk, each chunk's text ending at its first NUL. The
    // reader may write into the bytes it takes, and into the one byte just
    // before the run, which is spare. Returns the run's size, or 0 as recv.
    std::size_t recv_run(char*& run);
    // Hands out the first `count` bytes of the run: whole chunks, or all.
    void hand_out(std::size_t count) { ahead_begin_ += count; }

    // What each receive call asks for from now on (1 to read_ahead_capacity).
    void set_receive_size(std::size_t size);

    // Called just before each receive call, which may wait for the peer.
    void set_wait_hook(std::function<void()> hook) { wait_hook_ = std::move(hook); }
    // Given the diagnostic line of a failed receive to show; without it the
    // line goes to standard output.
    void set_report_hook(std::function<void(std::string_view line)> hook) {
        report_hook_ = std::move(hook);
    }

private:
    bool ahead_is_empty();
    transfer_size receive_ahead();
    std::size_t first_nul_from(std::size_t at) const;
    void report_receive_error(int error);

    socket_handle sock;
    sockaddr_in addr;
    std::function<void()> wait_hook_;
    std::function<void(std::string_view)> report_hook_;
    // Bytes received but not handed out yet: [ahead_begin_, ahead_end_).
    // Receives land at origin_, at least one byte in, so that there is
    // always a spare byte before the first one not handed out.
    static constexpr std::size_t alignment = 64;
    std::unique_ptr<char[]> ahead_;
    std::size_t origin_ = 1;
    std::size_t receive_size_ = default_receive_size;
    std::size_t ahead_begin_ = 1;
    std::size_t ahead_end_ = 1;
    // recv's: where the first NUL byte at or after ahead_begin_ is
    // (ahead_end_ when there is none); searched again once it is behind
    // ahead_begin_, and 0 when a receive has made it unknown.
    std::size_t nul_at_ = 0;
};

}  // namespace net
