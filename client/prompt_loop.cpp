#include "client/prompt_loop.h"

#include "client/destination.h"
#include "client/messages.h"
#include "client/redirection.h"
#include "client/reply_relay.h"
#include "net/client_socket.h"
#include "terminal/line_reader.h"
#include "terminal/messages.h"
#include "terminal/reply_interrupt.h"
#include "terminal/status_line.h"

#include <ostream>

namespace client {
namespace {

// Points the loop at the destination and the relay of a reply for as long
// as it lives, also when it is left by an exception.
class RelayingInto {
public:
    RelayingInto(Destination*& destination_slot, Destination& destination, ReplyRelay*& relay_slot,
                 ReplyRelay& relay)
        : destination_slot_(destination_slot), relay_slot_(relay_slot) {
        destination_slot_ = &destination;
        relay_slot_ = &relay;
    }
    ~RelayingInto() {
        destination_slot_ = nullptr;
        relay_slot_ = nullptr;
    }
    RelayingInto(const RelayingInto&) = delete;
    RelayingInto& operator=(const RelayingInto&) = delete;

private:
    Destination*& destination_slot_;
    ReplyRelay*& relay_slot_;
};

// Ctrl-C caught for as long as it lives, at a terminal.
class CatchingInterrupts {
public:
    CatchingInterrupts(std::unique_ptr<terminal::ReplyInterrupt>& slot, bool at_terminal)
        : slot_(slot) {
        if (at_terminal)
            slot_ = terminal::catch_reply_interrupts();
    }
    ~CatchingInterrupts() { slot_.reset(); }
    CatchingInterrupts(const CatchingInterrupts&) = delete;
    CatchingInterrupts& operator=(const CatchingInterrupts&) = delete;

private:
    std::unique_ptr<terminal::ReplyInterrupt>& slot_;
};

// "The rest of the reply was skipped (12.3 MiB)", and for a file
// 'Incomplete file "NAME": the rest of the reply was skipped (12.3 MiB)'.
std::string skipped_message(const ReplyRelay& relay, const Destination& destination) {
    const std::string amount = " (" + terminal::amount_of(relay.skipped()) + ")";
    if (destination.kind() == DestinationKind::console)
        return std::string(messages::reply_skipped) + amount;
    return terminal::messages::about_file(messages::incomplete_file, destination.name(),
                                          std::string(messages::rest_skipped) + amount);
}

}  // namespace

PromptLoop::PromptLoop(net::ClientSocket& server, terminal::LineReader& reader,
                       std::ostream& console, bool at_terminal)
    : server_(server), reader_(reader), console_(console), at_terminal_(at_terminal) {
    // What the reply has brought so far must be on screen, and in its file,
    // whenever we wait: a client killed then leaves every byte that came.
    server_.on_wait([this](net::socket_handle socket) { return wait_for_server(socket); });
}

PromptLoop::~PromptLoop() {
    server_.on_wait(nullptr);
}

bool PromptLoop::wait_for_server(net::socket_handle server) {
    bring_out_reply();
    if (!interrupt_ || !relay_)
        return true;
    for (;;) {
        if (skipping_line_)
            skipping_line_->update(
                [this](double) { return terminal::skipping_status(relay_->skipped()); });
        if (interrupt_->wait(server) == terminal::ReplyInterrupt::Wake::server)
            return true;
        if (relay_->skipping())
            return false;  // Ctrl-C again: the client is to end
        start_skipping();
    }
}

void PromptLoop::start_skipping() {
    relay_->skip_rest();
    destination_->erase_status_line();
    // The status line takes a row of its own, below what was shown.
    if (relay_->kind() == DestinationKind::console && !relay_->at_row_start())
        console_ << '\n';
    skipping_line_ =
        std::make_unique<terminal::StatusLine>(console_, terminal::StatusLine::Terminal::console(),
                                               terminal::StatusLine::Clock::duration::zero());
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
    if (skipping_line_)
        skipping_line_->erase();
}

std::optional<net::SocketException> PromptLoop::run() {
    // The end of input ends the run as "quit" does.
    for (std::string_view prompt = messages::ok_prompt;
         !prompt.empty() && reader_.read_line(prompt, line_);)
        prompt = handle(line_);
    return std::move(lost_);
}

std::string_view PromptLoop::handle(const std::string& line) {
    const Redirection typed = split_redirection(line);
    if (typed.command == messages::quit)
        return {};
    if (typed.command.empty())
        return messages::ok_prompt;
    // Opened before the command goes out, as a shell does: a file that
    // cannot be had is reported and nothing is sent.
    Destination destination(typed.destination, console_, at_terminal_);
    if (!destination.ready()) {
        console_ << destination.problem() << '\n';
        return messages::ok_prompt;
    }
    // A Ctrl-C from here on skips the reply, even one typed before it comes.
    CatchingInterrupts catching(interrupt_, at_terminal_);
    try {
        server_ << typed.command;
    } catch (const net::SocketException&) {
        // The receive that follows tells whether the server is still there.
    }
    ReplyRelay relay(destination.stream(), destination.kind());
    const ReplyEnd end = relay_into(destination, relay);
    if (end.lost) {
        lost_ = end.lost;
        return {};
    }
    if (end.prompt.empty()) {
        interrupted_ = true;
        return {};
    }
    std::string_view prompt = end.prompt;
    const std::string skipped = relay.skipping() ? skipped_message(relay, destination) : "";
    const std::string problem = destination.finish();
    if (!problem.empty())
        console_ << problem << '\n';
    if (!skipped.empty()) {
        console_ << skipped << '\n';
        prompt = messages::ok_prompt;
    }
    if (typed.command != messages::terminate)
        return prompt;
    console_ << prompt;  // the reply's end shows as always; no line is read
    return {};
}

ReplyEnd PromptLoop::relay_into(Destination& destination, ReplyRelay& relay) {
    RelayingInto relaying(destination_, destination, relay_, relay);
    ReplyEnd end = relay_reply(server_, relay);
    if (end.lost) {
        make_room_for_message();
        if (end.lost->error() != 0)
            console_ << messages::receive_error_line(end.lost->error());
        console_ << messages::receive_failed;
    }
    if (skipping_line_) {
        skipping_line_->erase();
        skipping_line_.reset();
    }
    return end;
}

}  // namespace client
