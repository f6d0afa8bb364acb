// The signals whose default ends the process, for the handlers that give
// the terminal back before the client ends (prompt_signals_posix at the
// prompt, reply_interrupt_posix between prompts).
#pragma once

#include <signal.h>

namespace terminal {

// Calls `each` with every signal whose default ends the process (SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, the faults, the real-time signals...)
// but SIGINT, which each scope takes its own way.
void for_each_ending_signal(void (*each)(int signal));

// Takes `signal` with `mine`, the disposition before kept in `previous`:
// one that was ignored stays ignored.
void take_signal(int signal, const struct sigaction& mine, struct sigaction& previous);

// The end of a handler of an ending signal: the disposition from before,
// `previous`, is put back, and a signal that was sent is raised again, to
// be taken once the handler returns (a fault comes again by itself).
void end_as_before(int signal, const siginfo_t* info, const struct sigaction& previous);

}  // namespace terminal
