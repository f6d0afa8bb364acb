#pragma once

#include "net/read_ahead.h"
#include "net/socket_exception.h"

#include <iosfwd>
#include <optional>
#include <string_view>

namespace terminal {
class ReplyInterrupt;
class StatusLine;
}  // namespace terminal

namespace client {

class ReplyRelay;

// How one reply's relay ended.
struct ReplyEnd {
    enum class How {
        ended,       // at its end: `prompt` is what the console shows now
        lost,        // the connection was lost: `cause` tells how
        interrupted  // Ctrl-C a second time: the run is to end
    };
    How how = How::ended;
    std::string_view prompt;
    std::optional<net::SocketException> cause;
};

// At a terminal, Ctrl-C while a reply comes: the first stops showing it
// (or writing it into its file), and the rest is read to its end unseen,
// with a status line that says so; the second ends the run.
struct ReplyInterrupts {
    terminal::ReplyInterrupt& interrupt;
    // The file's status line, taken off the console when the rest is
    // skipped; null for none.
    terminal::StatusLine* file_status;
};

// Relays one reply from `server`, whose bytes `bytes` holds, through
// `relay`, until it ends. Each step writes out what it holds (into the
// file and onto `console`: a client stopped or killed while it waits
// leaves every byte that came), waits for the server, or for Ctrl-C where
// `interrupts` says (else the receive itself waits), and receives. A lost
// connection ends it, once whatever was held back has been written.
ReplyEnd relay_reply(net::ByteSource& server, net::ReadAhead& bytes, ReplyRelay& relay,
                     std::ostream& console, const ReplyInterrupts* interrupts = nullptr);

}  // namespace client
