// Ctrl-C at a terminal whenever the line editor does not have the keys:
// while a reply arrives, the conversation cannot cancel a command, but the
// client can stop showing its reply and read the rest of it unseen (see
// client/reply_loop.h); between a reply's end and the next prompt, it
// drops the line that was to be typed. Each platform tells Ctrl-C its own
// way: a signal on POSIX, a console control event on Windows, handled on a
// thread of its own there. Either way it is noted, and the wake-up that
// the reply's wait watches is signalled.
#pragma once

#include "net/wake_up.h"

#include <memory>

namespace terminal {

// Ctrl-C caught for as long as the object lives, instead of ending the
// client. One lives for the whole session at a terminal, from the first
// prompt to the end, so that no Ctrl-C between two commands finds its
// default: the editor takes Ctrl-C its own way while a line is edited,
// and is told of one that came before it had the keys.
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

// The platform's, signalling `wake_up`, which outlives it; null where no
// wake-up could be made (Ctrl-C then does what it would have done). A
// Ctrl-C ignored when the client started stays ignored, never noted.
std::unique_ptr<ReplyInterrupt> catch_reply_interrupts(const net::WakeUp& wake_up);

// Ends the client as a Ctrl-C it did not catch would have: by SIGINT on
// POSIX, so that the shell sees status 130; on Windows with the exit code
// of a console program ended by Ctrl-C. Nothing is written or given back:
// what owns the terminal has been destroyed before.
[[noreturn]] void end_as_interrupted();

}  // namespace terminal
