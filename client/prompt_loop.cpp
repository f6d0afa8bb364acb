#include "client/prompt_loop.h"

#include "client/line_reader.h"
#include "client/messages.h"
#include "client/redirection.h"
#include "client/reply_relay.h"
#include "client/reply_target.h"
#include "net/client_socket.h"
#include "net/texts.h"

#include <ostream>

namespace client {
namespace {

// Points `slot` at `target` for as long as it lives, also when it is left
// by an exception.
class Watching {
public:
    Watching(ReplyTarget*& slot, ReplyTarget& target) : slot_(slot) { slot_ = &target; }
    ~Watching() { slot_ = nullptr; }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

private:
    ReplyTarget*& slot_;
};

}  // namespace

PromptLoop::PromptLoop(net::ClientSocket& server, LineReader& reader, std::ostream& console,
                       bool interactive)
    : server_(server), reader_(reader), console_(console), progress_(interactive) {
    // What the reply has brought so far must be on screen, and in its file,
    // whenever we wait: a client killed then leaves every byte that came.
    server_.on_wait([this] { bring_out(false); });
    server_.on_report([this] { bring_out(true); });
}

// Writes out what the reply has brought so far, into its file and onto the
// console; `before_a_message` also takes the status line off the console.
void PromptLoop::bring_out(bool before_a_message) {
    if (target_) {
        target_->flush();
        if (before_a_message)
            target_->clear_console_line();
    }
    console_.flush();
}

void PromptLoop::run() {
    // The end of input ends the run as "quit" does.
    for (std::string_view prompt = texts::ok_prompt;
         !prompt.empty() && reader_.read_line(prompt, line_);)
        prompt = handle(line_);
}

std::string_view PromptLoop::handle(const std::string& line) {
    const Redirection typed = split_redirection(line);
    if (typed.command == texts::quit)
        return {};
    if (typed.command.empty())
        return texts::ok_prompt;
    // Opened before the command goes out, as a shell does: a file that
    // cannot be had is reported and nothing is sent.
    ReplyTarget target(typed.destination, console_, progress_);
    if (!target.ready()) {
        console_ << target.problem() << '\n';
        return texts::ok_prompt;
    }
    try {
        server_ << typed.command;
    } catch (const net::SocketException&) {
        // The receive that follows tells whether the server is still there.
    }
    const std::string_view prompt = relay_into(target);
    const std::string problem = target.finish();
    if (!problem.empty())
        console_ << problem << '\n';
    if (typed.command != texts::terminate)
        return prompt;
    console_ << prompt;  // the reply's end shows as always; no line is read
    return {};
}

std::string_view PromptLoop::relay_into(ReplyTarget& target) {
    Watching watching(target_, target);
    try {
        return relay_reply(server_, target.stream(),
                           target.is_console() ? Sink::console : Sink::file);
    } catch (const net::SocketException&) {
        bring_out(true);
        console_ << messages::receive_failed;
        throw;
    }
}

}  // namespace client
