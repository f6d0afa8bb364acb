// The relay's run scan against its per-chunk path: one stream of received
// bytes, cut into receives at given sizes, relayed as reply after reply,
// both ways. The per-chunk way is the conversation's own: a chunk is the
// next min(500, buffered) bytes, its text ends at its first NUL, and a
// receive comes only once every buffered byte is handed out. Shared by the
// unit suite and the fuzz target; header-only, since the fuzz build has no
// test support library.
#pragma once

#include "client/reply_relay.h"
#include "net/socket.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// What the replies of a stream brought, one after the other, and what the
// reply that the stream's end cut off wrote once abandoned.
struct Relayed {
    std::vector<std::string> texts;
    std::vector<std::string> prompts;
    std::string cut_off;
    std::string fault;                   // the run scan wrote into bytes it had not taken
    std::vector<std::uint64_t> skipped;  // each reply's bytes skipped, not written

    bool operator==(const Relayed& other) const {
        return texts == other.texts && prompts == other.prompts && cut_off == other.cut_off &&
               fault == other.fault;
    }
};

// The stream's receives: sizes taken from `receives` in turn (each at
// least 1), the last one cut short by the stream's end.
class Receives {
public:
    Receives(const std::string& stream, const std::vector<std::size_t>& sizes)
        : stream_(stream), sizes_(sizes) {}
    bool done() const { return at_ == stream_.size(); }
    std::string next() {
        std::size_t size = sizes_.empty() ? stream_.size() : sizes_[next_++ % sizes_.size()];
        std::string piece = stream_.substr(at_, std::max<std::size_t>(size, 1));
        at_ += piece.size();
        return piece;
    }

private:
    const std::string& stream_;
    const std::vector<std::size_t>& sizes_;
    std::size_t at_ = 0;
    std::size_t next_ = 0;
};

// The replies of a stream, each into a stream of its own.
class Replies {
public:
    explicit Replies(client::DestinationKind kind) : kind_(kind) { start(); }
    client::ReplyRelay& relay() { return *relay_; }
    // Notes the reply that has ended, if it has, and starts the next one.
    void note_end() {
        if (!relay_->finished())
            return;
        result_.texts.push_back(out_->str());
        result_.prompts.emplace_back(relay_->prompt());
        result_.skipped.push_back(relay_->skipped());
        start();
    }
    Relayed result() {
        relay_->abandon();
        result_.cut_off = out_->str();
        return result_;
    }
    void fault(std::string what) {
        if (result_.fault.empty())
            result_.fault = std::move(what);
    }

private:
    void start() {
        out_ = std::make_unique<std::ostringstream>();
        relay_ = std::make_unique<client::ReplyRelay>(*out_, kind_);
    }

    client::DestinationKind kind_;
    std::unique_ptr<std::ostringstream> out_;
    std::unique_ptr<client::ReplyRelay> relay_;
    Relayed result_;
};

inline Relayed per_chunk(const std::string& stream, const std::vector<std::size_t>& sizes,
                         client::DestinationKind kind) {
    Receives receives(stream, sizes);
    Replies replies(kind);
    std::string buffered;
    std::size_t at = 0;
    while (at < buffered.size() || !receives.done()) {
        if (at == buffered.size()) {
            buffered = receives.next();
            at = 0;
        }
        const std::string chunk = buffered.substr(at, net::Socket::max_chunk);
        at += chunk.size();
        replies.relay().take(std::string(chunk.c_str()));  // its text ends at its first NUL
        replies.note_end();
    }
    return replies.result();
}

// `skip_from`: the receive from which on the reply then relayed is read
// without being written (see ReplyRelay::skip_rest), as after a Ctrl-C.
inline Relayed per_run(const std::string& stream, const std::vector<std::size_t>& sizes,
                       client::DestinationKind kind, std::size_t skip_from = std::string::npos) {
    Receives receives(stream, sizes);
    Replies replies(kind);
    std::string piece;
    // Exactly as large as the receive and its spare byte before, so that
    // the sanitizers see any write beyond them.
    std::unique_ptr<char[]> buffer;
    std::size_t at = 0;
    for (std::size_t received = 0; at < piece.size() || !receives.done();) {
        if (at == piece.size()) {
            if (received++ == skip_from)
                replies.relay().skip_rest();
            piece = receives.next();
            buffer = std::make_unique<char[]>(1 + piece.size());
            std::memcpy(buffer.get() + 1, piece.data(), piece.size());
            at = 0;
        }
        char* run = buffer.get() + 1 + at;
        at += replies.relay().take_run(run, piece.size() - at);
        if (std::memcmp(buffer.get() + 1 + at, piece.data() + at, piece.size() - at) != 0)
            replies.fault("bytes not taken were changed");
        if (at < piece.size() && !replies.relay().finished()) {
            replies.fault("the run was left before the reply's end");
            break;
        }
        replies.note_end();
    }
    return replies.result();
}

}  // namespace testing_support
