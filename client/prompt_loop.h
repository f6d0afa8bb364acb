#pragma once

#include "net/socket_exception.h"
#include "os/files.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace net {
class ClientSocket;
class WakeUp;
}  // namespace net

namespace terminal {
class LineReader;
class ReplyInterrupt;
}  // namespace terminal

namespace client {

class Destination;
class ReplyRelay;
struct ReplyEnd;

// The conversation: reads a line, opens its destination, sends it, relays
// the reply and shows the prompt, until "quit", "terminate", the end of
// input, a lost connection, or a second Ctrl-C during a reply.
//
// At a terminal, Ctrl-C during a reply stops showing it (or writing it
// into its file): the rest is read to its end unseen, with a status line
// that says so, one line then tells what was skipped, and the next prompt
// follows. A second Ctrl-C while the rest is read ends the run.
class PromptLoop {
public:
    // `at_terminal` (see os::at_terminal): a long reply into a file shows
    // a status line. `wake_up`, where there is one: Ctrl-C during a reply
    // skips the rest of it, and signals it to end the wait.
    PromptLoop(net::ClientSocket& server, terminal::LineReader& reader, std::ostream& console,
               bool at_terminal, const net::WakeUp* wake_up);

    // Returns what told that the connection was lost, when that ended the run.
    std::optional<net::SocketException> run();
    // Whether a second Ctrl-C during a reply ended the run: the client is
    // then to end as by Ctrl-C (see end_as_interrupted).
    bool interrupted() const { return interrupted_; }

private:
    // Handles one line; returns the prompt to show before the next one, or
    // an empty text when the run is to end.
    std::string_view handle(const std::string& line);
    void send(const std::string& command);
    // Relays the reply into `destination`, each receive sized for what it
    // writes to; Ctrl-C taken where `interrupt` catches it.
    ReplyEnd relay_into(Destination& destination, ReplyRelay& relay,
                        terminal::ReplyInterrupt* interrupt);
    // What the console shows once the reply has ended: the file's problem
    // and what was skipped, if any, then the prompt.
    std::string_view after_reply(const ReplyEnd& end, Destination& destination,
                                 const ReplyRelay& relay, bool terminating);
    // A lost connection, shown with its diagnostic line and "Exception!".
    void show_loss(const net::SocketException& cause, Destination& destination);

    net::ClientSocket& server_;
    terminal::LineReader& reader_;
    std::ostream& console_;
    const bool at_terminal_;
    const net::WakeUp* const wake_up_;
    // What standard output is, asked once: the receive size follows it.
    const os::OutputKind console_output_;
    std::string line_;
    std::optional<net::SocketException> lost_;
    bool interrupted_ = false;
};

}  // namespace client
