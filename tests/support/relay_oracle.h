// The relay against an oracle that shares nothing with it.
//
// A script says how the server's bytes arrive: in deliveries, each of
// which arrives once the client waits with every byte before it received,
// or, for one marked `at_prompt`, once the client has ended a reply and
// stands at the prompt (the server's next bytes came with the end of the
// last reply, the rest comes a moment later).
//
// The oracle is the conversation as its definition reads: a loop of
// receives of at most 500 bytes, each taking what waits at that moment;
// a chunk's text ends at its first NUL; a reply ends at a chunk whose text
// ends with "Ok", at a "k" right after a text that ended in "O", at a
// chunk that is "Syntax error", or where the reply's texts so far spell
// "Syntax error". On the console a reply shows its texts and then "> "
// (or "\nOk> "); a file gets the texts less the closing "Ok".
//
// The client's side is the real thing: net::ReadAhead and the relay loop
// (client::relay_reply) over a server that follows the script, at the
// receive sizes the client uses. Header-only: the fuzz build links no test
// support.
#pragma once

#include "client/reply_loop.h"
#include "client/reply_relay.h"
#include "net/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace testing_support {

struct Delivery {
    std::string bytes;
    bool at_prompt = false;
};
using Script = std::vector<Delivery>;

// What each reply of a stream showed on the console and put into its
// file, and what the reply that the stream's end cut off had brought.
struct Relayed {
    std::vector<std::string> shown;
    std::vector<std::string> files;
    std::string cut_off;

    bool operator==(const Relayed& other) const {
        return shown == other.shown && files == other.files && cut_off == other.cut_off;
    }
};

// The server's side of the script: bytes arrived and not yet received.
class Arrivals {
public:
    explicit Arrivals(const Script& script) : script_(script) {}
    std::size_t waiting() const { return queue_.size() - taken_; }
    // Takes up to `count` of the bytes waiting.
    std::string_view take(std::size_t count) {
        const std::string_view bytes(queue_.data() + taken_, std::min(count, waiting()));
        taken_ += bytes.size();
        return bytes;
    }
    // The client waits with nothing waiting: the next delivery comes, of
    // whatever kind. False when none is left: the server has closed. (A
    // delivery of nothing is no arrival: no receive returns nothing but at
    // the close.)
    bool client_waits() {
        while (next_ < script_.size()) {
            arrive();
            if (waiting() > 0)
                return true;
        }
        return false;
    }
    // The client stands at the prompt: a delivery that comes then does.
    void client_at_prompt() {
        if (next_ < script_.size() && script_[next_].at_prompt)
            arrive();
    }

private:
    void arrive() {
        queue_.erase(0, taken_);
        taken_ = 0;
        queue_ += script_[next_++].bytes;
    }

    const Script& script_;
    std::size_t next_ = 0;
    std::string queue_;
    std::size_t taken_ = 0;
};

inline bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A reply as its chunks come: all their texts, and the last two that
// were not empty.
struct ReplySoFar {
    std::string text;
    std::string last;
    std::string before_last;

    void add(std::string_view chunk_text) {
        text += chunk_text;
        if (chunk_text.empty())
            return;
        before_last = std::move(last);
        last = std::string(chunk_text);
    }
};

// How the reply has ended with the chunk whose text is `latest`: "Ok",
// "Syntax error", or not yet ("").
inline std::string_view reply_end(const ReplySoFar& reply, std::string_view latest) {
    if (latest.empty())
        return "";
    if (ends_with(latest, "Ok") || (latest == "k" && ends_with(reply.before_last, "O")))
        return "Ok";
    if (latest == "Syntax error" || reply.text == "Syntax error")
        return "Syntax error";
    return "";
}

// What the console shows and the file holds for an ended reply.
inline void note_reply(Relayed& relayed, const std::string& text, std::string_view end,
                       client::DestinationKind kind) {
    const bool by_ok = end == "Ok";
    const std::string prompt = by_ok ? "Ok> " : "\nOk> ";
    if (kind == client::DestinationKind::console) {
        relayed.shown.push_back(text + (by_ok ? "> " : "\nOk> "));
        relayed.files.emplace_back();
    } else {
        relayed.shown.push_back(prompt);
        relayed.files.push_back(by_ok ? text.substr(0, text.size() - 2) : text);
    }
}

// The conversation's own way: one receive of at most 500 bytes a chunk.
inline Relayed oracle(const Script& script, client::DestinationKind kind) {
    Arrivals server(script);
    Relayed relayed;
    ReplySoFar reply;
    while (server.waiting() > 0 || server.client_waits()) {
        const std::string_view chunk = server.take(500);
        const std::string_view text = chunk.substr(0, chunk.find('\0'));
        reply.add(text);
        const std::string_view end = reply_end(reply, text);
        if (end.empty())
            continue;
        note_reply(relayed, reply.text, end, kind);
        reply = ReplySoFar{};
        server.client_at_prompt();
    }
    relayed.cut_off = reply.text;
    return relayed;
}

// The server as the client meets it, from the script's arrivals: its
// receives, and its wait, at which a script may press Ctrl-C once.
class ScriptedServer : public net::ByteSource {
public:
    explicit ScriptedServer(Arrivals& server) : server_(server) {}

    long long receive(char* buffer, std::size_t length, net::Wait wait,
                      std::error_code& error) override {
        if (server_.waiting() == 0) {
            if (wait == net::Wait::no) {
                error = std::make_error_code(std::errc::operation_would_block);
                return -1;
            }
            if (!server_.client_waits())
                return 0;
        }
        const std::string_view bytes = server_.take(length);
        std::memcpy(buffer, bytes.data(), bytes.size());
        return static_cast<long long>(bytes.size());
    }
    // Whatever waits is told by the receive that follows, which waits
    // itself when nothing does.
    net::Waited wait(const net::WakeUp*, net::WaitLimit) override {
        if (waits_++ != ctrl_c_at_)
            return net::Waited::readable;
        pressed_ = true;
        return net::Waited::woken;
    }

    // Ctrl-C at the wait numbered `at` from now (0: the next one).
    void press_ctrl_c_at(std::size_t at) {
        ctrl_c_at_ = at;
        waits_ = 0;
    }
    // Whether Ctrl-C came since the last time this was asked.
    bool take_ctrl_c() { return std::exchange(pressed_, false); }

private:
    Arrivals& server_;
    std::size_t waits_ = 0;
    std::size_t ctrl_c_at_ = static_cast<std::size_t>(-1);
    bool pressed_ = false;
};

// The client's way: the read-ahead and the relay loop the client runs,
// reply after reply, each receive asking for `receive_size`.
inline Relayed through_the_client(const Script& script, client::DestinationKind kind,
                                  std::size_t receive_size) {
    Arrivals arrivals(script);
    ScriptedServer server(arrivals);
    net::ReadAhead bytes;
    bytes.set_receive_size(receive_size);
    Relayed relayed;
    const bool on_console = kind == client::DestinationKind::console;
    for (;;) {
        std::ostringstream out;
        client::ReplyRelay relay(out, kind);
        const client::ReplyEnd end = client::relay_reply(server, bytes, relay, out);
        if (end.how != client::ReplyEnd::How::ended) {
            relayed.cut_off = out.str();
            return relayed;
        }
        relayed.shown.push_back(on_console ? out.str() + std::string(end.prompt)
                                           : std::string(end.prompt));
        relayed.files.push_back(on_console ? std::string() : out.str());
        arrivals.client_at_prompt();
    }
}

}  // namespace testing_support
