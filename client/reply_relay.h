#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace net {
class ClientSocket;
}

namespace client {

// Shows one reply, chunk by chunk, and tells when it has ended: at a chunk
// that ends with "Ok" or is "Syntax error", and also where such a marker
// was cut between two receives. Reply text goes to `text_out` (the console
// itself, or a file), prompts always go to `console`.
class ReplyRelay {
public:
    ReplyRelay(std::ostream& console, std::ostream& text_out)
        : console_(console), out_(text_out) {}

    void take(const std::string& chunk);
    bool finished() const { return finished_; }
    // The reply was cut off: whatever was held back is written out.
    void abandon();

private:
    void follow_syntax_error(const std::string& chunk);

    std::ostream& console_;
    std::ostream& out_;
    bool finished_ = false;
    // A chunk ended in "O": it may be the first half of the closing "Ok".
    bool holding_o_ = false;
    // How much of the reply so far spells "Syntax error"; npos once it can't.
    std::size_t syntax_seen_ = 0;
};

// Receives and shows one whole reply from `server`. A failed receive prints
// "Exception!" and is passed on, since the connection is gone.
void relay_reply(net::ClientSocket& server, std::string& chunk, std::ostream& console,
                 std::ostream& text_out);

}  // namespace client
