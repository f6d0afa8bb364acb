// Ctrl-C while a reply arrives, at a terminal: the conversation cannot
// cancel a command, but the client can stop showing its reply and read the
// rest of it unseen (see PromptLoop). Each platform tells Ctrl-C its own
// way: a signal on POSIX, a console control event on Windows, handled on a
// thread of its own there.
#pragma once

#include "net/socket_platform.h"

#include <memory>

namespace terminal {

// Ctrl-C caught for as long as the object lives, instead of ending the
// client; one lives from before a command is sent until its reply has
// ended.
class ReplyInterrupt {
public:
    enum class Wake { server, interrupt };

    virtual ~ReplyInterrupt() = default;
    // Waits until `server` has something to be received (bytes, its close
    // or a failure, which the receive then tells), or until Ctrl-C. A
    // Ctrl-C that came since the last call, before this one or while the
    // client was busy, is told at once; each is told once.
    virtual Wake wait(net::socket_handle server) = 0;
};

// The platform's; null where Ctrl-C cannot be caught (ignored when the
// client started, say), which then does what it would have done.
std::unique_ptr<ReplyInterrupt> catch_reply_interrupts();

// Ends the client as a Ctrl-C it did not catch would have: by SIGINT on
// POSIX, so that the shell sees status 130; on Windows with the exit code
// of a console program ended by Ctrl-C. Nothing is written or given back:
// what owns the terminal has been destroyed before.
[[noreturn]] void end_as_interrupted();

}  // namespace terminal
