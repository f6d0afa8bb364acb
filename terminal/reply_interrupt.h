// Ctrl-C while a reply arrives, at a terminal: the conversation cannot
// cancel a command, but the client can stop showing its reply and read the
// rest of it unseen (see client/reply_loop.h). Each platform tells Ctrl-C
// its own way: a signal on POSIX, a console control event on Windows,
// handled on a thread of its own there. Either way it is noted, and the
// wake-up that the reply's wait watches is signalled.
#pragma once

#include "net/wake_up.h"

#include <memory>

namespace terminal {

// Ctrl-C caught for as long as the object lives, instead of ending the
// client; one lives from before a command is sent until its reply has
// ended.
class ReplyInterrupt {
public:
    explicit ReplyInterrupt(const net::WakeUp& wake_up) : wake_up_(wake_up) {}
    virtual ~ReplyInterrupt() = default;
    ReplyInterrupt(const ReplyInterrupt&) = delete;
    ReplyInterrupt& operator=(const ReplyInterrupt&) = delete;

    // Whether Ctrl-C came since the last call (the first: since the object
    // was made); each is told once.
    virtual bool noted() = 0;
    // What a Ctrl-C signals.
    const net::WakeUp& wake_up() const { return wake_up_; }

private:
    const net::WakeUp& wake_up_;
};

// The platform's, signalling `wake_up`, which outlives it; null where
// Ctrl-C cannot be caught (ignored when the client started, say, or no
// wake-up could be made), which then does what it would have done.
std::unique_ptr<ReplyInterrupt> catch_reply_interrupts(const net::WakeUp& wake_up);

// Ends the client as a Ctrl-C it did not catch would have: by SIGINT on
// POSIX, so that the shell sees status 130; on Windows with the exit code
// of a console program ended by Ctrl-C. Nothing is written or given back:
// what owns the terminal has been destroyed before.
[[noreturn]] void end_as_interrupted();

}  // namespace terminal
