#pragma once

#include "net/socket_exception.h"
#include "os/files.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace net {
class ClientSocket;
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
// input, a lost connection, the time limit, or a second Ctrl-C during a
// reply. A redirection's file is opened only on a connection that has not
// already ended, so that a command that cannot be sent costs no file.
//
// At a terminal, Ctrl-C during a reply stops showing it (or writing it
// into its file): the rest is read to its end unseen, with a status line
// that says so, one line then tells what was skipped, and the next prompt
// follows. A second Ctrl-C while the rest is read ends the run. One that
// comes after a line was typed and before its reply skips that reply,
// however early. While a line is typed there, the connection is watched.
class PromptLoop {
public:
    // `at_terminal` (see os::at_terminal): a long reply into a file shows
    // a status line, and the connection is watched at the prompt.
    // `interrupt`, where there is one: the session's Ctrl-C, which skips a
    // reply.
    PromptLoop(net::ClientSocket& server, terminal::LineReader& reader, std::ostream& console,
               bool at_terminal, terminal::ReplyInterrupt* interrupt);

    // Returns what ended the run, when the connection did: it was lost, or
    // the time limit passed (see net::is_time_limit).
    std::optional<net::SocketException> run();
    // Whether a second Ctrl-C during a reply ended the run: the client is
    // then to end as by Ctrl-C (see end_as_interrupted).
    bool interrupted() const { return interrupted_; }
    // Whether the run went on past a failure: a file that could not be
    // opened or written, or a command that could not be sent. A reply the
    // user chose to skip is none.
    bool failed() const { return failed_; }

private:
    // Reads the next line into line_; false when the run is to end.
    bool read(std::string_view prompt);
    // Handles one line; returns the prompt to show before the next one, or
    // an empty text when the run is to end.
    std::string_view handle(const std::string& line);
    // The time limit's failure when it ended the send, and with it the run.
    std::optional<net::SocketException> send(const std::string& command);
    // Relays the reply into `destination`, each receive sized for what it
    // writes to.
    ReplyEnd relay_into(Destination& destination, ReplyRelay& relay);
    // What the console shows once the reply has ended: the file's problem
    // and what was skipped, if any, then the prompt.
    std::string_view after_reply(const ReplyEnd& end, Destination& destination,
                                 const ReplyRelay& relay, bool terminating);
    // A lost connection, shown with its diagnostic line and "Exception!".
    void show_loss(const net::SocketException& cause);
    // The run ends before the reply has: a file that was opened for it is
    // told incomplete.
    void end_early(const net::SocketException& cause, Destination& destination);
    // A file's problem (a failed write), told in the conversation.
    void tell_file_problem(const std::string& problem);

    net::ClientSocket& server_;
    terminal::LineReader& reader_;
    std::ostream& console_;
    const bool at_terminal_;
    terminal::ReplyInterrupt* const interrupt_;
    // What standard output is, asked once: the receive size follows it.
    const os::OutputKind console_output_;
    std::string line_;
    std::optional<net::SocketException> ended_by_;
    bool interrupted_ = false;
    bool failed_ = false;
};

}  // namespace client
