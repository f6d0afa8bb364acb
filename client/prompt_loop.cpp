#include "client/prompt_loop.h"

#include "client/destination.h"
#include "client/messages.h"
#include "client/receive_size.h"
#include "client/redirection.h"
#include "client/reply_loop.h"
#include "client/reply_relay.h"
#include "net/client_socket.h"
#include "net/time_limit.h"
#include "terminal/line_reader.h"
#include "terminal/messages.h"
#include "terminal/reply_interrupt.h"
#include "terminal/status_line.h"

#include <memory>
#include <ostream>

namespace client {
namespace {

// "The rest of the reply was skipped (12.3 MiB)", and for a file
// 'Incomplete file "NAME": the rest of the reply was skipped (12.3 MiB)';
// nothing for a file that got the whole reply, whose "Ok" alone came
// after the Ctrl-C.
std::string skipped_message(const ReplyRelay& relay, const Destination& destination) {
    const std::string amount = " (" + terminal::amount_of(relay.skipped()) + ")";
    if (destination.kind() == DestinationKind::console)
        return std::string(messages::reply_skipped) + amount;
    if (relay.skipped() == 0)
        return {};
    return terminal::messages::about_file(messages::incomplete_file, destination.name(),
                                          std::string(messages::rest_skipped) + amount);
}

// Whether a line's destination is a file to be opened (not the console,
// and a name to open).
bool names_a_file(const std::string& destination) {
    return destination != console_destination && !destination.empty();
}

}  // namespace

PromptLoop::PromptLoop(net::ClientSocket& server, terminal::LineReader& reader,
                       std::ostream& console, bool at_terminal, terminal::ReplyInterrupt* interrupt)
    : server_(server),
      reader_(reader),
      console_(console),
      at_terminal_(at_terminal),
      interrupt_(interrupt),
      console_output_(os::output_kind(os::standard_output)) {}

std::optional<net::SocketException> PromptLoop::run() {
    // The end of input ends the run as "quit" does.
    for (std::string_view prompt = messages::ok_prompt; !prompt.empty() && read(prompt);)
        prompt = handle(line_);
    return std::move(ended_by_);
}

// At a terminal the connection is watched while the line is typed: a
// server that goes away is told at once, in the words of a connection lost
// during a command, rather than at the next command. Bytes held from
// before wait for the next reply, and leave nothing to watch.
bool PromptLoop::read(std::string_view prompt) {
    using Outcome = terminal::LineReader::Outcome;
    terminal::LineReader::Watch watch;
    std::optional<net::SocketException> loss;
    if (at_terminal_ && server_.read_ahead().held() == 0) {
        watch.socket = server_.handle();
        watch.ended = [this, &loss] {
            loss = server_.ended();
            return loss.has_value();
        };
    }
    const Outcome got = reader_.read(prompt, line_, watch);
    if (got == Outcome::watched) {
        show_loss(*loss);
        ended_by_ = std::move(loss);
    }
    return got == Outcome::line;
}

std::string_view PromptLoop::handle(const std::string& line) {
    const Redirection typed = split_redirection(line);
    if (typed.command == messages::quit)
        return {};
    if (typed.command.empty())
        return messages::ok_prompt;
    // A server already gone is told before its file is emptied for nothing.
    if (names_a_file(typed.destination)) {
        if (std::optional<net::SocketException> ended = server_.ended()) {
            show_loss(*ended);
            ended_by_ = std::move(ended);
            return {};
        }
    }
    // Opened before the command goes out, as a shell does: a file that
    // cannot be had is reported and nothing is sent.
    Destination destination(typed.destination, console_, at_terminal_);
    if (!destination.ready()) {
        console_ << destination.problem() << '\n';
        failed_ = true;
        return messages::ok_prompt;
    }
    if (const std::optional<net::SocketException> timed_out = send(typed.command)) {
        end_early(*timed_out, destination);
        return {};
    }
    ReplyRelay relay(destination.stream(), destination.kind());
    const ReplyEnd end = relay_into(destination, relay);
    return after_reply(end, destination, relay, typed.command == messages::terminate);
}

std::optional<net::SocketException> PromptLoop::send(const std::string& command) {
    try {
        server_ << command;
    } catch (const net::SocketException& e) {
        if (net::is_time_limit(e.code()))
            return e;
        // The receive that follows tells whether the server is still there.
        failed_ = true;
    }
    return std::nullopt;
}

// A Ctrl-C noted since the line was typed skips the reply, even one typed
// before it comes.
ReplyEnd PromptLoop::relay_into(Destination& destination, ReplyRelay& relay) {
    const os::OutputKind output =
        destination.kind() == DestinationKind::file ? destination.output() : console_output_;
    net::ReadAhead& bytes = server_.read_ahead();
    bytes.set_receive_size(receive_size_for(output));
    if (!interrupt_)
        return relay_reply(server_, bytes, relay, console_, nullptr, server_.time_limit());
    const ReplyInterrupts interrupts{*interrupt_, destination.status_line()};
    return relay_reply(server_, bytes, relay, console_, &interrupts, server_.time_limit());
}

std::string_view PromptLoop::after_reply(const ReplyEnd& end, Destination& destination,
                                         const ReplyRelay& relay, bool terminating) {
    switch (end.how) {
        case ReplyEnd::How::interrupted:
            interrupted_ = true;
            return {};
        case ReplyEnd::How::lost:
            destination.erase_status_line();
            show_loss(*end.cause);
            end_early(*end.cause, destination);
            return {};
        case ReplyEnd::How::timed_out:
            end_early(*end.cause, destination);
            return {};
        case ReplyEnd::How::ended:
            break;
    }
    std::string_view prompt = end.prompt;
    const std::string skipped = relay.skipping() ? skipped_message(relay, destination) : "";
    tell_file_problem(destination.finish());
    if (!skipped.empty()) {
        console_ << skipped << '\n';
        prompt = messages::ok_prompt;
    }
    if (!terminating)
        return prompt;
    console_ << prompt;  // the reply's end shows as always; no line is read
    return {};
}

void PromptLoop::show_loss(const net::SocketException& cause) {
    if (cause.code())
        console_ << messages::receive_error_line(cause.code().value());
    console_ << messages::receive_failed;
}

// In the words the Ctrl-C path tells a file cut short with.
void PromptLoop::end_early(const net::SocketException& cause, Destination& destination) {
    ended_by_ = cause;
    destination.erase_status_line();
    const bool into_file = destination.kind() == DestinationKind::file;
    tell_file_problem(destination.finish());
    if (!into_file)
        return;
    const std::string_view why = net::is_time_limit(cause.code())
                                     ? messages::time_limit_before_the_end
                                     : messages::lost_before_the_end;
    console_ << terminal::messages::about_file(messages::incomplete_file, destination.name(), why)
             << '\n';
}

void PromptLoop::tell_file_problem(const std::string& problem) {
    if (problem.empty())
        return;
    console_ << problem << '\n';
    failed_ = true;
}

}  // namespace client
