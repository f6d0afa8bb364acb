#pragma once

#include "net/socket_exception.h"
#include "net/socket_platform.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace net {
class ClientSocket;
}

namespace terminal {
class LineReader;
class ReplyInterrupt;
class StatusLine;
}  // namespace terminal

namespace client {

class Destination;
class ReplyRelay;
struct ReplyEnd;

// The conversation: reads a line, sends it, shows the reply, until "quit",
// "terminate", the end of input, a lost connection, or a second Ctrl-C
// during a reply.
//
// At a terminal, Ctrl-C during a reply stops showing it (or writing it
// into its file): the rest is read to its end unseen, with a status line
// that says so, one line then tells what was skipped, and the next prompt
// follows. A second Ctrl-C while the rest is read ends the run.
class PromptLoop {
public:
    // `at_terminal` (see os::at_terminal): a long reply into a file shows
    // a status line, and Ctrl-C during a reply skips the rest of it.
    PromptLoop(net::ClientSocket& server, terminal::LineReader& reader, std::ostream& console,
               bool at_terminal);
    ~PromptLoop();

    // Returns what told that the connection was lost, when that ended the run.
    std::optional<net::SocketException> run();
    // Whether a second Ctrl-C during a reply ended the run: the client is
    // then to end as by Ctrl-C (see end_as_interrupted).
    bool interrupted() const { return interrupted_; }

private:
    // Handles one line; returns the prompt to show before the next one, or
    // an empty text when the run is to end.
    std::string_view handle(const std::string& line);
    // Relays one reply through `relay` into `destination`; a lost
    // connection is shown with its diagnostic line and "Exception!".
    ReplyEnd relay_into(Destination& destination, ReplyRelay& relay);
    // The wait before each receive: what has come is brought out, and at a
    // terminal the wait also takes Ctrl-C. False gives the reply up.
    bool wait_for_server(net::socket_handle server);
    // The first Ctrl-C of a reply: the rest is read without being shown.
    void start_skipping();
    // Writes out what the reply has brought so far, into its file and onto
    // the console.
    void bring_out_reply();
    // The same, with the status lines taken off the console, so that a
    // message can be shown there.
    void make_room_for_message();

    net::ClientSocket& server_;
    terminal::LineReader& reader_;
    std::ostream& console_;
    const bool at_terminal_;
    std::string line_;
    Destination* destination_ = nullptr;  // while a reply is relayed
    ReplyRelay* relay_ = nullptr;         // the same
    // At a terminal, from before a command is sent until its reply has ended.
    std::unique_ptr<terminal::ReplyInterrupt> interrupt_;
    std::unique_ptr<terminal::StatusLine> skipping_line_;  // from a Ctrl-C to the reply's end
    std::optional<net::SocketException> lost_;
    bool interrupted_ = false;
};

}  // namespace client
