#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace net {
class ClientSocket;
}

namespace client {

class LineReader;

// The conversation: reads a line, sends it, shows the reply, until "quit",
// "terminate" or the end of input. A lost connection leaves by the
// SocketException that reported it.
class PromptLoop {
public:
    PromptLoop(net::ClientSocket& server, LineReader& reader, std::ostream& console);

    void run();

private:
    // Handles one line; returns the prompt to show before the next one, or
    // an empty text when the run is to end.
    std::string_view handle(const std::string& line);

    net::ClientSocket& server_;
    LineReader& reader_;
    std::ostream& console_;
    std::string line_;
    std::ostream* reply_file_ = nullptr;  // while a reply goes into a file
};

}  // namespace client
