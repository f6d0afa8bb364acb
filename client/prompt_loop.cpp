#include "client/prompt_loop.h"

#include "client/redirection.h"
#include "client/reply_relay.h"
#include "client/reply_target.h"
#include "net/client_socket.h"

#include <istream>
#include <ostream>

namespace client {

PromptLoop::PromptLoop(net::ClientSocket& server, std::istream& in, std::ostream& console)
    : server_(server), in_(in), console_(console) {
    // What the reply has shown so far must be on screen while we wait.
    server_.on_wait([this] { console_.flush(); });
}

void PromptLoop::run() {
    console_ << "Ok> ";
    for (;;) {
        console_.flush();
        // The end of input ends the run as "quit" does.
        if (!std::getline(in_, line_) || !handle(line_))
            return;
    }
}

bool PromptLoop::handle(const std::string& line) {
    const Redirection typed = split_redirection(line);
    if (typed.command == "quit")
        return false;
    if (typed.command.empty()) {
        console_ << "Ok> ";
        return true;
    }
    // Opened before the command goes out, as a shell does: a file that
    // cannot be had is reported and nothing is sent.
    ReplyTarget target(typed.destination, console_);
    if (!target.ready()) {
        console_ << target.problem() << "\nOk> ";
        return true;
    }
    try {
        server_ << typed.command;
    } catch (const net::SocketException&) {
        // The receive that follows tells whether the server is still there.
    }
    const char* prompt = relay_reply(server_, chunk_, console_, target.stream());
    const std::string problem = target.finish();
    if (!problem.empty())
        console_ << problem << '\n';
    console_ << prompt;
    return typed.command != "terminate";
}

}  // namespace client
