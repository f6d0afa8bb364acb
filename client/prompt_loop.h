#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace net {
class ClientSocket;
}

namespace client {

class LineReader;
class Destination;

// The conversation: reads a line, sends it, shows the reply, until "quit",
// "terminate" or the end of input. A lost connection leaves by the
// SocketException that reported it.
class PromptLoop {
public:
    // `interactive` (the line editor runs): a long reply into a file shows
    // a status line.
    PromptLoop(net::ClientSocket& server, LineReader& reader, std::ostream& console,
               bool interactive);

    void run();

private:
    // Handles one line; returns the prompt to show before the next one, or
    // an empty text when the run is to end.
    std::string_view handle(const std::string& line);
    // Relays one reply into `destination` and returns the prompt that ends
    // it. A lost connection is shown with "Exception!" and passed on.
    std::string_view relay_into(Destination& destination);
    // Writes out what the reply has brought so far, into its file and onto
    // the console.
    void bring_out_reply();
    // The same, with the status line taken off the console, so that a
    // message can be shown there.
    void make_room_for_message();

    net::ClientSocket& server_;
    LineReader& reader_;
    std::ostream& console_;
    const bool interactive_;
    std::string line_;
    Destination* destination_ = nullptr;  // while a reply is relayed
};

}  // namespace client
