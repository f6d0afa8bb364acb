#include "client/reply_relay.h"

#include "net/client_socket.h"
#include "net/texts.h"

#include <ostream>

namespace client {
namespace {

constexpr char ok_first = texts::ok.front();
constexpr char ok_last = texts::ok.back();

// Straight to the stream's buffer: this is the per-chunk path, and the
// targets keep no state in the stream itself (a file target records its
// own write errors).
void emit(std::ostream& out, const char* data, std::size_t count) {
    out.rdbuf()->sputn(data, static_cast<std::streamsize>(count));
}

bool ends_with_ok(std::string_view chunk) {
    std::size_t n = chunk.size();
    return n >= 2 && chunk[n - 2] == ok_first && chunk[n - 1] == ok_last;
}

}  // namespace

void ReplyRelay::follow_syntax_error(std::string_view chunk) {
    if (syntax_seen_ == std::string::npos)
        return;
    if (texts::syntax_error.compare(syntax_seen_, chunk.size(), chunk) == 0)
        syntax_seen_ += chunk.size();
    else
        syntax_seen_ = std::string::npos;
}

void ReplyRelay::take(std::string_view chunk) {
    // A chunk that began with a NUL byte has no text and changes nothing.
    if (chunk.empty())
        return;
    if (after_o_) {
        after_o_ = false;
        if (chunk.size() == 1 && chunk[0] == ok_last) {
            prompt_ = holds_back_o_ ? texts::ok_prompt : texts::ok_prompt.substr(1);
            return;
        }
        if (holds_back_o_)
            emit(out_, &ok_first, 1);
    }
    follow_syntax_error(chunk);

    if (ends_with_ok(chunk)) {
        emit(out_, chunk.data(), chunk.size() - 2);
        prompt_ = texts::ok_prompt;
        return;
    }
    after_o_ = chunk.back() == ok_first;
    emit(out_, chunk.data(), chunk.size() - (after_o_ && holds_back_o_));
    if (chunk == texts::syntax_error || syntax_seen_ == texts::syntax_error.size())
        prompt_ = texts::syntax_error_prompt;
}

void ReplyRelay::abandon() {
    if (after_o_ && holds_back_o_)
        emit(out_, &ok_first, 1);
    after_o_ = false;
}

std::string_view relay_reply(net::ClientSocket& server, std::ostream& text_out, Sink kind) {
    ReplyRelay relay(text_out, kind);
    server.set_receive_size(kind == Sink::file ? file_receive_size : console_receive_size);
    std::string_view chunk;
    while (!relay.finished()) {
        try {
            server >> chunk;
        } catch (const net::SocketException&) {
            relay.abandon();
            throw;
        }
        relay.take(chunk);
    }
    return relay.prompt();
}

}  // namespace client
