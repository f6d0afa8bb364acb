#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace net {
class ClientSocket;
}

namespace client {

class LineReader;
class ReplyTarget;

// The conversation: reads a line, sends it, shows the reply, until "quit",
// "terminate" or the end of input. A lost connection leaves by the
// SocketException that reported it.
class PromptLoop {
public:
    // `interactive` (the line editor runs): a long reply into a file shows
    // its progress.
    PromptLoop(net::ClientSocket& server, LineReader& reader, std::ostream& console,
               bool interactive);

    void run();

private:
    // Handles one line; returns the prompt to show before the next one, or
    // an empty text when the run is to end.
    std::string_view handle(const std::string& line);
    // Relays one reply into `target`; "Exception!" when it is cut off.
    std::string_view relay_into(ReplyTarget& target);
    void bring_out(bool before_a_message);

    net::ClientSocket& server_;
    LineReader& reader_;
    std::ostream& console_;
    const bool progress_;
    std::string line_;
    ReplyTarget* target_ = nullptr;  // while a reply is relayed
};

}  // namespace client
