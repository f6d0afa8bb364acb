#pragma once

#include "net/wake_up.h"

#include <termios.h>

namespace terminal {

// Gives the terminal `fd` back in `mode` (the user's), without a flush that
// would drop what was typed ahead. Only a client in the foreground does: one
// in the background would be stopped for it, or would change the mode of
// the program in the foreground now. Safe in a signal handler.
void give_back_terminal(int fd, const termios& mode);

// Sets `mode` on the terminal `fd` once its output has drained, without a
// flush that would drop what was typed ahead, however often a signal cuts
// the wait short. Safe in a signal handler.
bool set_mode_draining(int fd, const termios& mode);

// The signals that reach the client while a line is being edited at the
// terminal, handled so that the terminal is never left in the editor's
// mode and no process but the client is touched:
// - every signal whose default ends the process (SIGTERM, SIGHUP, SIGQUIT,
//   SIGUSR1, SIGALRM, a fault, the real-time signals...), but SIGINT,
//   gives the terminal back in the user's mode, then ends the client as
//   it would have, raised to the client alone;
// - Ctrl-C (SIGINT), Ctrl-Z (SIGTSTP), SIGCONT when the client goes on
//   after a stop, and a window resize (SIGWINCH) are told by wait(), each
//   time one comes; stop() then stops the client.
// A signal that was ignored when the scope began stays ignored; at its end
// every disposition is as it was.
class PromptSignals {
public:
    enum class Event { input, interrupt, stop, resume, resize, watched, timed_out, failure };

    // `user_mode`: the terminal's mode as the user had it; null while it is
    // not known (the client has never held the foreground), and the
    // terminal is then left alone.
    PromptSignals(int terminal, const termios* user_mode);
    ~PromptSignals();
    PromptSignals(const PromptSignals&) = delete;
    PromptSignals& operator=(const PromptSignals&) = delete;

    // The user's mode, once it is known.
    void user_mode_is(const termios& mode);

    // Waits until the terminal has a byte to read, or `watched` can be
    // read (-1: none), or for `milliseconds` (negative: no limit), or tells
    // a signal that has come since the last call (a failure is the
    // terminal's own).
    Event wait(int watched = -1, int milliseconds = -1);
    // Whether Ctrl-C has come since it was last told; it is told once.
    bool take_interrupt();
    // Whether the client's process group has the terminal.
    bool in_foreground() const;
    // After Ctrl-Z, with the terminal given back: stops the client, where
    // job control can. True when it stopped and has gone on since.
    bool stop();
    // Stops the client until it is brought to the foreground (after `bg`),
    // where job control can. True when it stopped and has gone on since.
    bool stop_while_in_background();

private:
    int terminal_;
    net::WakeUp wake_up_;  // the handlers' way to wake wait()
};

}  // namespace terminal
