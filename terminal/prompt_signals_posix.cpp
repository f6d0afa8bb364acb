#include "terminal/prompt_signals_posix.h"

#include "terminal/ending_signals_posix.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace terminal {
namespace {

// What the handlers need; set while a scope lives (there is one at a time).
int terminal = -1;
const net::WakeUp* waking = nullptr;  // the scope's
termios user_mode;
volatile std::sig_atomic_t user_mode_known = 0;
volatile std::sig_atomic_t interrupted = 0, stopped = 0, resumed = 0, resized = 0;
// The client is about to stop: the SIGCONT that follows is a resume. One
// sent to a client that never stopped changes nothing.
volatile std::sig_atomic_t stopping = 0;

// Told by wait(): noted, with a byte into the pipe that wait() watches, so
// that none is missed between a look at the notes and the wait. Every
// signal whose default ends the process, but Ctrl-C, which wait() tells, is
// acted on at once, in the handler.
const int told[] = {SIGINT, SIGTSTP, SIGCONT, SIGWINCH};

struct sigaction previous[NSIG];

volatile std::sig_atomic_t& note_of(int signal) {
    switch (signal) {
        case SIGINT:
            return interrupted;
        case SIGTSTP:
            return stopped;
        case SIGCONT:
            return resumed;
        default:
            return resized;
    }
}

extern "C" void note(int signal) {
    if (signal == SIGCONT) {
        if (!stopping)
            return;
        stopping = 0;
    }
    note_of(signal) = 1;
    if (waking)
        waking->signal();
}

extern "C" void give_back_then_end(int signal, siginfo_t* info, void*) {
    const int saved_errno = errno;
    if (user_mode_known)
        give_back_terminal(terminal, user_mode);
    end_as_before(signal, info, previous[signal]);
    errno = saved_errno;
}

// No SA_RESTART: a wait must end.
void handle(int signal, struct sigaction mine) {
    sigemptyset(&mine.sa_mask);
    for (int blocked : told)
        sigaddset(&mine.sa_mask, blocked);
    take_signal(signal, mine, previous[signal]);
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction mine {};
    mine.sa_handler = handler;
    handle(signal, mine);
}

void end_giving_back(int signal) {
    struct sigaction mine {};
    mine.sa_sigaction = give_back_then_end;
    mine.sa_flags = SA_SIGINFO;
    handle(signal, mine);
}

void restore(int signal) {
    ::sigaction(signal, &previous[signal], nullptr);
}

bool take(volatile std::sig_atomic_t& noted) {
    const bool was = noted != 0;
    noted = 0;
    return was;
}

enum class Woke { ready, also_ready, woken, timed_out, failed };

// Waits until `fd` can be read (ready), or `also` can (also_ready; none
// when it is -1), or `wake_up` is signalled or a signal cuts the wait short
// (woken, `wake_up` drained), or for `milliseconds` at most (timed_out; no
// limit when negative). Ready wins where several came at once: the caller
// looks at its notes first.
Woke wait_with(const net::WakeUp& wake_up, int fd, int also, int milliseconds) {
    const bool watched = wake_up.valid();
    pollfd ready[] = {{fd, POLLIN, 0}, {also, POLLIN, 0}, {wake_up.handle(), POLLIN, 0}};
    const int woken = ::poll(ready, watched ? 3 : 2, milliseconds);
    if (woken < 0)
        return errno == EINTR ? Woke::woken : Woke::failed;
    if (watched && (ready[2].revents & POLLIN))
        wake_up.drain();
    if (ready[0].revents)
        return Woke::ready;
    if (ready[1].revents)
        return Woke::also_ready;
    return woken == 0 ? Woke::timed_out : Woke::woken;
}

}  // namespace

void give_back_terminal(int fd, const termios& mode) {
    if (::tcgetpgrp(fd) == ::getpgrp())
        set_mode_draining(fd, mode);
}

// A signal that comes as the output drains (Ctrl-C, a resize) cuts the
// call short, the mode unchanged: it is made again.
bool set_mode_draining(int fd, const termios& mode) {
    for (;;) {
        if (::tcsetattr(fd, TCSADRAIN, &mode) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

PromptSignals::PromptSignals(int fd, const termios* mode) : terminal_(fd) {
    terminal = fd;
    user_mode_known = 0;
    if (mode)
        user_mode_is(*mode);
    interrupted = stopped = resumed = resized = 0;
    waking = &wake_up_;
    for (int signal : told)
        handle(signal, note);
    for_each_ending_signal(end_giving_back);
}

PromptSignals::~PromptSignals() {
    for (int signal : told)
        restore(signal);
    for_each_ending_signal(restore);
    waking = nullptr;
}

void PromptSignals::user_mode_is(const termios& mode) {
    user_mode_known = 0;
    user_mode = mode;
    user_mode_known = 1;
}

bool PromptSignals::in_foreground() const {
    return ::tcgetpgrp(terminal_) == ::getpgrp();
}

// A change of the terminal's state from the background stops the process
// (SIGTTOU), as a shell's job control has it; draining its output changes
// nothing else, and in the foreground nothing at all.
bool PromptSignals::stop_while_in_background() {
    stopping = 1;
    while (::tcdrain(terminal_) != 0 && errno == EINTR && stopping) {
    }
    stopping = 0;
    return take(resumed);
}

// Where no one could continue the client (a process group without a shell
// over it: tmux's, script's, ssh -t's), the system throws the stop away;
// then no SIGCONT comes, and the line goes on as if Ctrl-Z had not been
// typed.
bool PromptSignals::stop() {
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    struct sigaction mine {};
    ::sigaction(SIGTSTP, &stop, &mine);
    stopping = 1;
    ::raise(SIGTSTP);  // the client stops here
    ::sigaction(SIGTSTP, &mine, nullptr);
    stopping = 0;
    return take(resumed);
}

bool PromptSignals::take_interrupt() {
    return take(interrupted);
}

// The notes are read before the terminal, and again once the wait is
// over, so that a signal that came before a key is taken before it.
PromptSignals::Event PromptSignals::wait(int watched, int milliseconds) {
    for (;;) {
        if (take(interrupted))
            return Event::interrupt;
        if (take(stopped))
            return Event::stop;
        if (take(resumed))
            return Event::resume;
        if (take(resized))
            return Event::resize;
        const Woke woke = wait_with(wake_up_, terminal_, watched, milliseconds);
        const bool noted = interrupted || stopped || resumed || resized;
        switch (woke) {
            case Woke::failed:
                return Event::failure;
            case Woke::ready:
                if (!noted)
                    return Event::input;
                break;
            case Woke::also_ready:
                if (!noted)
                    return Event::watched;
                break;
            case Woke::timed_out:
                if (!noted)
                    return Event::timed_out;
                break;
            case Woke::woken:
                break;
        }
    }
}

}  // namespace terminal
