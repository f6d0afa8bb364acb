#pragma once

#include <iosfwd>
#include <string>

namespace net {
class ClientSocket;
}

namespace client {

// The conversation: reads a line, sends it, shows the reply, until "quit",
// "terminate" or the end of input. A lost connection leaves by the
// SocketException that reported it.
class PromptLoop {
public:
    PromptLoop(net::ClientSocket& server, std::istream& in, std::ostream& console);

    void run();

private:
    // Handles one line; false when the run is to end.
    bool handle(const std::string& line);

    net::ClientSocket& server_;
    std::istream& in_;
    std::ostream& console_;
    std::string line_;
    std::string chunk_;
};

}  // namespace client
