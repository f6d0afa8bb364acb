#include "client/prompt_loop.h"

#include "client/destination.h"
#include "client/line_reader.h"
#include "client/messages.h"
#include "client/redirection.h"
#include "client/reply_relay.h"
#include "net/client_socket.h"
#include "net/texts.h"

#include <ostream>

namespace client {
namespace {

// Points `slot` at the destination a reply is relayed into for as long as
// it lives, also when it is left by an exception.
class RelayingInto {
public:
    RelayingInto(Destination*& slot, Destination& destination) : slot_(slot) {
        slot_ = &destination;
    }
    ~RelayingInto() { slot_ = nullptr; }
    RelayingInto(const RelayingInto&) = delete;
    RelayingInto& operator=(const RelayingInto&) = delete;

private:
    Destination*& slot_;
};

}  // namespace

PromptLoop::PromptLoop(net::ClientSocket& server, LineReader& reader, std::ostream& console,
                       bool at_terminal)
    : server_(server), reader_(reader), console_(console), at_terminal_(at_terminal) {
    // What the reply has brought so far must be on screen, and in its file,
    // whenever we wait: a client killed then leaves every byte that came.
    server_.on_wait([this] {
        bring_out_reply();
        return true;
    });
}

void PromptLoop::bring_out_reply() {
    if (destination_)
        destination_->flush();
    console_.flush();
}

void PromptLoop::make_room_for_message() {
    bring_out_reply();
    if (destination_)
        destination_->erase_status_line();
}

std::optional<net::SocketException> PromptLoop::run() {
    // The end of input ends the run as "quit" does.
    for (std::string_view prompt = texts::ok_prompt;
         !prompt.empty() && reader_.read_line(prompt, line_);)
        prompt = handle(line_);
    return std::move(lost_);
}

std::string_view PromptLoop::handle(const std::string& line) {
    const Redirection typed = split_redirection(line);
    if (typed.command == texts::quit)
        return {};
    if (typed.command.empty())
        return texts::ok_prompt;
    // Opened before the command goes out, as a shell does: a file that
    // cannot be had is reported and nothing is sent.
    Destination destination(typed.destination, console_, at_terminal_);
    if (!destination.ready()) {
        console_ << destination.problem() << '\n';
        return texts::ok_prompt;
    }
    try {
        server_ << typed.command;
    } catch (const net::SocketException&) {
        // The receive that follows tells whether the server is still there.
    }
    const ReplyEnd end = relay_into(destination);
    if (end.lost) {
        lost_ = end.lost;
        return {};
    }
    const std::string_view prompt = end.prompt;
    const std::string problem = destination.finish();
    if (!problem.empty())
        console_ << problem << '\n';
    if (typed.command != texts::terminate)
        return prompt;
    console_ << prompt;  // the reply's end shows as always; no line is read
    return {};
}

ReplyEnd PromptLoop::relay_into(Destination& destination) {
    RelayingInto relaying(destination_, destination);
    ReplyEnd end = relay_reply(server_, destination.stream(), destination.kind());
    if (end.lost) {
        make_room_for_message();
        if (end.lost->error() != 0)
            console_ << texts::receive_error_line(end.lost->error());
        console_ << messages::receive_failed;
    }
    return end;
}

}  // namespace client
