#pragma once

#include "net/socket_exception.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace net {
class ClientSocket;
}

namespace client {

class LineReader;
class Destination;
struct ReplyEnd;

// The conversation: reads a line, sends it, shows the reply, until "quit",
// "terminate", the end of input or a lost connection.
class PromptLoop {
public:
    // `at_terminal` (see os::at_terminal): a long reply into a file shows
    // a status line.
    PromptLoop(net::ClientSocket& server, LineReader& reader, std::ostream& console,
               bool at_terminal);

    // Returns what told that the connection was lost, when that ended the run.
    std::optional<net::SocketException> run();

private:
    // Handles one line; returns the prompt to show before the next one, or
    // an empty text when the run is to end.
    std::string_view handle(const std::string& line);
    // Relays one reply into `destination`; a lost connection is shown with
    // its diagnostic line and "Exception!".
    ReplyEnd relay_into(Destination& destination);
    // Writes out what the reply has brought so far, into its file and onto
    // the console.
    void bring_out_reply();
    // The same, with the status line taken off the console, so that a
    // message can be shown there.
    void make_room_for_message();

    net::ClientSocket& server_;
    LineReader& reader_;
    std::ostream& console_;
    const bool at_terminal_;
    std::string line_;
    Destination* destination_ = nullptr;  // while a reply is relayed
    std::optional<net::SocketException> lost_;
};

}  // namespace client
