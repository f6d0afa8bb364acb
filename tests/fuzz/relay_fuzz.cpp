// The reply relay fed one reply cut into arbitrary chunks of 1 to 500
// bytes: it must end exactly at the reply's last chunk, and the console
// and file bytes must be those of the reply, whatever the cutting; on the
// console, text and prompt together read as the whole reply's.
#include "client/reply_relay.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

void require(bool holds) {
    if (!holds)
        std::abort();
}

// A reply body with no end marker inside it and no NUL, which would cut a
// chunk's text short.
std::string body_from(const std::uint8_t* data, std::size_t size) {
    std::string body;
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] != 0)
            body += static_cast<char>(data[i]);
    for (std::size_t at; (at = body.find("Ok")) != std::string::npos;)
        body[at + 1] = 'K';
    for (std::size_t at; (at = body.find("Syntax error")) != std::string::npos;)
        body[at] = 's';
    return body;
}

struct Shown {
    std::string text;
    std::string_view prompt;
};

// Feeds `reply` in chunks whose sizes come from `cuts` (one chunk when
// there are none) and returns what the relay wrote and its prompt.
Shown relay(const std::string& reply, const std::vector<std::size_t>& cuts,
            client::DestinationKind kind) {
    std::ostringstream out;
    client::ReplyRelay relay(out, kind);
    std::size_t at = 0, next_cut = 0;
    while (at < reply.size()) {
        require(!relay.finished());  // ended before the reply did
        std::size_t size = cuts.empty() ? reply.size() : cuts[next_cut++ % cuts.size()];
        std::string chunk = reply.substr(at, size);
        at += chunk.size();
        relay.take(chunk);
    }
    require(relay.finished());
    return {out.str(), relay.prompt()};
}

}  // namespace

// Input: a byte that picks the marker, up to 16 cut sizes, then the body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const bool syntax_error = data[0] & 1;
    const std::size_t cut_count = 1 + data[1] % 16;
    if (size < 2 + 2 * cut_count)
        return 0;
    std::vector<std::size_t> cuts;
    for (std::size_t i = 0; i < cut_count; ++i)
        cuts.push_back(1 + (data[2 + 2 * i] | data[3 + 2 * i] << 8) % 500);
    const std::size_t head = 2 + 2 * cut_count;
    const std::string body = syntax_error ? "" : body_from(data + head, size - head);
    const std::string reply = syntax_error ? "Syntax error" : body + "Ok";

    const Shown whole = relay(reply, {}, client::DestinationKind::file);
    const Shown cut = relay(reply, cuts, client::DestinationKind::file);
    require(cut.text == whole.text && cut.prompt == whole.prompt);
    const Shown on_console = relay(reply, cuts, client::DestinationKind::console);
    require(on_console.text + std::string(on_console.prompt) ==
            whole.text + std::string(whole.prompt));
    if (syntax_error)
        require(whole.text == "Syntax error" && whole.prompt == "\nOk> ");
    else
        require(whole.text == body && whole.prompt == "Ok> ");
    return 0;
}
