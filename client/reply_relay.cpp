#include "client/reply_relay.h"

#include "net/client_socket.h"

#include <ostream>

namespace client {

const char* const ok_prompt = "Ok> ";

namespace {

const std::string syntax_error = "Syntax error";
const char* const syntax_error_prompt = "\nOk> ";

// Straight to the stream's buffer: this is the per-chunk path, and the
// targets keep no state in the stream itself (a file target records its
// own write errors).
void emit(std::ostream& out, const char* data, std::size_t count) {
    out.rdbuf()->sputn(data, static_cast<std::streamsize>(count));
}

bool ends_with_ok(const std::string& chunk) {
    std::size_t n = chunk.size();
    return n >= 2 && chunk[n - 2] == 'O' && chunk[n - 1] == 'k';
}

}  // namespace

void ReplyRelay::follow_syntax_error(const std::string& chunk) {
    if (syntax_seen_ == std::string::npos)
        return;
    if (syntax_error.compare(syntax_seen_, chunk.size(), chunk) == 0)
        syntax_seen_ += chunk.size();
    else
        syntax_seen_ = std::string::npos;
}

void ReplyRelay::take(const std::string& chunk) {
    // A chunk that began with a NUL byte has no text and changes nothing.
    if (chunk.empty())
        return;
    if (holding_o_) {
        holding_o_ = false;
        if (chunk == "k") {
            prompt_ = ok_prompt;
            return;
        }
        emit(out_, "O", 1);
    }
    follow_syntax_error(chunk);

    if (ends_with_ok(chunk)) {
        emit(out_, chunk.data(), chunk.size() - 2);
        prompt_ = ok_prompt;
        return;
    }
    holding_o_ = chunk.back() == 'O';
    emit(out_, chunk.data(), chunk.size() - holding_o_);
    if (chunk == syntax_error || syntax_seen_ == syntax_error.size())
        prompt_ = syntax_error_prompt;
}

void ReplyRelay::abandon() {
    if (holding_o_)
        emit(out_, "O", 1);
    holding_o_ = false;
}

const char* relay_reply(net::ClientSocket& server, std::string& chunk, std::ostream& console,
                        std::ostream& text_out) {
    ReplyRelay relay(text_out);
    while (!relay.finished()) {
        try {
            server >> chunk;
        } catch (const net::SocketException&) {
            relay.abandon();
            console << "Exception!\n";
            throw;
        }
        relay.take(chunk);
    }
    return relay.prompt();
}

}  // namespace client
