/*
 * Lists signals that end a process and swaps their handlers: take_signal() saves the old
 * disposition, which end_as_before() needs to put it back.
 */
#include "terminal/ending_signals_posix.h"

#include <csignal>

namespace terminal {
namespace {

const int ending[] = {
    SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE,
    SIGXCPU,   SIGXFSZ, SIGSYS,  SIGTRAP, SIGABRT, SIGSEGV, SIGBUS,    SIGFPE,  SIGILL,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

}  // namespace

void for_each_ending_signal(void (*each)(int signal)) {
    for (int signal : ending)
        each(signal);
        // The real-time signals, whose number only the running system knows.
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        each(signal);
#endif
}

void take_signal(int signal, const struct sigaction& mine, struct sigaction& previous) {
    ::sigaction(signal, nullptr, &previous);
    // sa_handler holds a value only without SA_SIGINFO, as the two handler fields may share
    // storage; `previous` is filled even when the signal stays ignored.
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN)
        return;
    ::sigaction(signal, &mine, nullptr);
}

void end_as_before(int signal, const siginfo_t* info, const struct sigaction& previous) {
    ::sigaction(signal, &previous, nullptr);
    // A kill() gives SI_USER, 0 on Linux, so the signal is raised, now under the restored
    // disposition.
    if (info == nullptr || info->si_code <= 0)
        ::raise(signal);  // taken once the handler returns
}

}  // namespace terminal
