// Ctrl-C outside the editor is SIGINT: the handler notes it and signals
// the wake-up, which the reply's wait watches with the server's socket.
// The signals that stop the client (Ctrl-Z) or end it take the status line
// off the screen first, with the echo it took (status_line_posix.h), so
// that none is left behind; after a stop the wait is woken, and the line
// comes back.
#include "terminal/reply_interrupt.h"

#include "terminal/ending_signals_posix.h"
#include "terminal/status_line_posix.h"

#include <signal.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace terminal {
namespace {

// What the handlers need; set while an object lives (there is one at a time).
volatile std::sig_atomic_t interrupted = 0;
const net::WakeUp* waking = nullptr;
struct sigaction previous[NSIG];

extern "C" void note_interrupt(int) {
    interrupted = 1;
    if (waking)
        waking->signal();
}

extern "C" void end_without_the_line(int signal, siginfo_t* info, void*) {
    const int saved_errno = errno;
    take_status_line_off();
    end_as_before(signal, info, previous[signal]);
    errno = saved_errno;
}

// Stopped here, by the stop's own default, until the client is continued.
extern "C" void stop_without_the_line(int) {
    const int saved_errno = errno;
    take_status_line_off();
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction mine {};
    ::sigaction(SIGTSTP, &stop, &mine);
    sigset_t just_this, before;
    sigemptyset(&just_this);
    sigaddset(&just_this, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &just_this, &before);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::sigaction(SIGTSTP, &mine, nullptr);
    if (waking)
        waking->signal();
    errno = saved_errno;
}

// The console's and the file's writes go on where they were.
void take(int signal, void (*handler)(int)) {
    struct sigaction mine {};
    mine.sa_handler = handler;
    sigemptyset(&mine.sa_mask);
    mine.sa_flags = SA_RESTART;
    take_signal(signal, mine, previous[signal]);
}

void end_without_the_line(int signal) {
    struct sigaction mine {};
    mine.sa_sigaction = end_without_the_line;
    sigemptyset(&mine.sa_mask);
    mine.sa_flags = SA_SIGINFO | SA_RESTART;
    take_signal(signal, mine, previous[signal]);
}

void restore(int signal) {
    ::sigaction(signal, &previous[signal], nullptr);
}

class SignalInterrupt : public ReplyInterrupt {
public:
    explicit SignalInterrupt(const net::WakeUp& wake_up) : ReplyInterrupt(wake_up) {
        interrupted = 0;
        waking = &wake_up;
        take(SIGINT, note_interrupt);
        take(SIGTSTP, stop_without_the_line);
        for_each_ending_signal(end_without_the_line);
    }
    ~SignalInterrupt() override {
        restore(SIGINT);
        restore(SIGTSTP);
        for_each_ending_signal(restore);
        waking = nullptr;
    }

    bool noted() override {
        if (!interrupted)
            return false;
        interrupted = 0;
        return true;
    }
};

}  // namespace

// A client started not to take Ctrl-C (SIGINT ignored) keeps it ignored,
// and the other signals are still taken.
std::unique_ptr<ReplyInterrupt> catch_reply_interrupts(const net::WakeUp& wake_up) {
    if (!wake_up.valid())
        return nullptr;
    return std::make_unique<SignalInterrupt>(wake_up);
}

void end_as_interrupted() {
    ::signal(SIGINT, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, SIGINT);
    ::pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
    ::raise(SIGINT);
    std::_Exit(128 + SIGINT);  // not reached
}

}  // namespace terminal
