#include "client/prompt_loop.h"

#include "client/destination.h"
#include "client/messages.h"
#include "client/receive_size.h"
#include "client/redirection.h"
#include "client/reply_loop.h"
#include "client/reply_relay.h"
#include "net/client_socket.h"
#include "terminal/line_reader.h"
#include "terminal/messages.h"
#include "terminal/reply_interrupt.h"
#include "terminal/status_line.h"

#include <memory>
#include <ostream>

namespace client {
namespace {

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
                       std::ostream& console, bool at_terminal, const net::WakeUp* wake_up)
    : server_(server),
      reader_(reader),
      console_(console),
      at_terminal_(at_terminal),
      wake_up_(wake_up),
      console_output_(os::output_kind(os::standard_output)) {}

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
    const std::unique_ptr<terminal::ReplyInterrupt> interrupt =
        at_terminal_ && wake_up_ ? terminal::catch_reply_interrupts(*wake_up_) : nullptr;
    send(typed.command);
    ReplyRelay relay(destination.stream(), destination.kind());
    const ReplyEnd end = relay_into(destination, relay, interrupt.get());
    return after_reply(end, destination, relay, typed.command == messages::terminate);
}

void PromptLoop::send(const std::string& command) {
    try {
        server_ << command;
    } catch (const net::SocketException&) {
        // The receive that follows tells whether the server is still there.
    }
}

ReplyEnd PromptLoop::relay_into(Destination& destination, ReplyRelay& relay,
                                terminal::ReplyInterrupt* interrupt) {
    const os::OutputKind output =
        destination.kind() == DestinationKind::file ? destination.output() : console_output_;
    net::ReadAhead& bytes = server_.read_ahead();
    bytes.set_receive_size(receive_size_for(output));
    if (!interrupt)
        return relay_reply(server_, bytes, relay, console_);
    const ReplyInterrupts interrupts{*interrupt, destination.status_line()};
    return relay_reply(server_, bytes, relay, console_, &interrupts);
}

std::string_view PromptLoop::after_reply(const ReplyEnd& end, Destination& destination,
                                         const ReplyRelay& relay, bool terminating) {
    if (end.how == ReplyEnd::How::lost) {
        show_loss(*end.cause, destination);
        lost_ = end.cause;
        return {};
    }
    if (end.how == ReplyEnd::How::interrupted) {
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
    if (!terminating)
        return prompt;
    console_ << prompt;  // the reply's end shows as always; no line is read
    return {};
}

void PromptLoop::show_loss(const net::SocketException& cause, Destination& destination) {
    destination.erase_status_line();
    if (cause.code())
        console_ << messages::receive_error_line(cause.code().value());
    console_ << messages::receive_failed;
}

}  // namespace client
