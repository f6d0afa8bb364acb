#pragma once

#include "net/read_ahead.h"
#include "net/socket_exception.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace client {

// What a reply's destination is: the console, or a file of its own.
enum class DestinationKind { console, file };

// What one receive asks for, by the reply's destination. To the console,
// where only the socket's copy costs, about 16 KB ran 1.2 to 1.4 times
// 64 KB and 1 MB: a long copy out of the socket holds its lock, so that the
// sender's segments queue up behind it and the reader ends up processing
// them itself (8 KB gained nothing and cost more CPU). Into a file, where
// the page cache's write costs most, 1 MB receives and writes beat 64 KB
// by a quarter: fewer and larger writes. Both are whole chunks, so that a
// full receive ends where a chunk does.
constexpr std::size_t console_receive_size = 16'000;
constexpr std::size_t file_receive_size = 1'000'000;
static_assert(console_receive_size % net::ReadAhead::chunk == 0 &&
                  file_receive_size % net::ReadAhead::chunk == 0,
              "a receive that comes back full must end where a chunk ends");
static_assert(file_receive_size <= net::ReadAhead::capacity, "the read-ahead holds a receive");

// Writes one reply, chunk by chunk, to its destination's stream (the
// console itself, or a file) and tells when it has ended: at a chunk that
// ends with "Ok" or is "Syntax error", and also where such a marker was cut
// between two receives. The closing "Ok" is not written: it is part of the prompt.
//
// A chunk that ends in "O" may hold the first half of a closing "Ok". A
// file gets that "O" only once the next chunk shows it is text; the console
// shows it at once, so that nothing received is hidden while the server
// pauses, and when the "k" follows, the prompt is the rest: "k> ".
class ReplyRelay {
public:
    ReplyRelay(std::ostream& destination, DestinationKind kind) : out_(destination), kind_(kind) {}

    DestinationKind kind() const { return kind_; }

    // One chunk's text: the chunk-by-chunk way, which take_run must match.
    void take(std::string_view chunk);
    // The chunks of a run of received bytes, [run, run + size), as
    // net::Socket::recv_run hands them out, up to the one that ends the
    // reply. What they bring is gathered in place (in the run, and in the
    // spare byte before it) and written in one piece. Returns the count of
    // bytes taken: the whole run, or up to the end of the reply's last chunk.
    std::size_t take_run(char* run, std::size_t size);
    bool finished() const { return !prompt_.empty(); }
    // What the console shows once the reply has ended: "Ok> " after "Ok"
    // ("k> " where the "O" shows already), "\nOk> " after "Syntax error";
    // empty while the reply goes on.
    std::string_view prompt() const { return prompt_; }
    // The reply was cut off: whatever was held back is written out.
    void abandon();

    // From now on the reply's text is counted instead of written: its end
    // is still found exactly where it would have been.
    void skip_rest() { skipping_ = true; }
    bool skipping() const { return skipping_; }
    // The bytes of text not written since skip_rest().
    std::uint64_t skipped() const { return skipped_; }
    // Whether what was written so far ends a row (or nothing was written).
    bool at_row_start() const { return last_written_ == '\n'; }

private:
    // What one chunk's text brings out: the "O" held back before it, or
    // not, then its first `text` bytes.
    struct Output {
        bool held_o;
        std::size_t text;
    };
    Output step(std::string_view chunk);
    void write(const char* data, std::size_t count);
    void follow_syntax_error(std::string_view chunk);
    bool plain() const { return !after_o_ && syntax_seen_ == std::string::npos; }
    bool holds_back_o() const { return kind_ == DestinationKind::file; }

    std::ostream& out_;
    const DestinationKind kind_;
    std::string_view prompt_;
    // The last chunk ended in "O": it may be the first half of the closing
    // "Ok". Only a file holds it back.
    bool after_o_ = false;
    // How much of the reply so far spells "Syntax error"; npos once it can't.
    std::size_t syntax_seen_ = 0;
    bool skipping_ = false;
    std::uint64_t skipped_ = 0;
    char last_written_ = '\n';
};

// How a reply's relay ended: at its end, with the prompt that the console
// shows then; cut off by a lost connection, with the failed receive's
// exception; or, with neither, given up by the socket's wait hook.
struct ReplyEnd {
    std::string_view prompt;
    std::optional<net::SocketException> lost;
};

// Receives one whole reply from `server` through `relay`. A failed
// receive ends the relay, since the connection is gone, once whatever was
// held back has been written. Each run of received bytes is taken whole:
// what it brings leaves in one write, straight from the read-ahead buffer.
// `server` is the client's socket (net::ClientSocket), or a stand-in with
// its receive_run, hand_out and set_receive_size, which the tests drive
// with bytes that arrive as a script says.
template <class Server>
ReplyEnd relay_reply(Server& server, ReplyRelay& relay) {
    server.set_receive_size(relay.kind() == DestinationKind::file ? file_receive_size
                                                                  : console_receive_size);
    while (!relay.finished()) {
        char* run = nullptr;
        std::size_t size = 0;
        try {
            size = server.receive_run(run);
        } catch (const net::SocketException& lost) {
            relay.abandon();
            return {{}, lost};
        }
        if (size == 0) {
            relay.abandon();
            return {};
        }
        server.hand_out(relay.take_run(run, size));
    }
    return {relay.prompt(), std::nullopt};
}

// The same through a relay of its own into `destination`.
template <class Server>
ReplyEnd relay_reply(Server& server, std::ostream& destination, DestinationKind kind) {
    ReplyRelay relay(destination, kind);
    return relay_reply(server, relay);
}

}  // namespace client
