#include "client/prompt_loop.h"

#include "client/reply_relay.h"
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
    if (line == "quit")
        return false;
    if (line.empty()) {
        console_ << "Ok> ";
        return true;
    }
    try {
        server_ << line;
    } catch (const net::SocketException&) {
        // The receive that follows tells whether the server is still there.
    }
    relay_reply(server_, chunk_, console_, console_);
    return line != "terminate";
}

}  // namespace client
