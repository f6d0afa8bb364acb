#include "client/terminal/prompt_signals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace client {
namespace {

// What the handlers need; set while a scope lives (there is one at a time).
int terminal = -1;
int wake_up = -1;  // the write end of the scope's pipe
termios user_mode;
volatile std::sig_atomic_t interrupted = 0, resumed = 0, resized = 0;

// Told by wait(): noted, with a byte into the pipe that wait() watches, so
// that none is missed between a look at the notes and the wait.
const int told[] = {SIGINT, SIGCONT, SIGWINCH};
// Acted on at once, in the handler.
const int ending[] = {SIGTERM, SIGHUP, SIGQUIT};

struct sigaction previous[NSIG];

extern "C" void note(int signal) {
    (signal == SIGINT ? interrupted : signal == SIGCONT ? resumed : resized) = 1;
    WakePipe::wake(wake_up);
}

extern "C" void give_back_then_end(int signal) {
    const int saved_errno = errno;
    give_back_terminal(terminal, user_mode);
    ::sigaction(signal, &previous[signal], nullptr);
    ::raise(signal);  // taken once this handler returns
    errno = saved_errno;
}

extern "C" void give_back_then_stop(int) {
    const int saved_errno = errno;
    give_back_terminal(terminal, user_mode);
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    struct sigaction mine {};
    ::sigaction(SIGTSTP, &stop, &mine);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, SIGTSTP);
    ::raise(SIGTSTP);
    ::pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);  // the client stops here
    ::sigaction(SIGTSTP, &mine, nullptr);  // SIGCONT, which woke the client, is noted
    errno = saved_errno;
}

void handle(int signal, void (*handler)(int)) {
    ::sigaction(signal, nullptr, &previous[signal]);
    if (previous[signal].sa_handler == SIG_IGN)
        return;
    struct sigaction mine {};
    mine.sa_handler = handler;
    sigemptyset(&mine.sa_mask);
    for (int blocked : told)
        sigaddset(&mine.sa_mask, blocked);
    ::sigaction(signal, &mine, nullptr);  // no SA_RESTART: a wait must end
}

void restore(int signal) {
    ::sigaction(signal, &previous[signal], nullptr);
}

bool take(volatile std::sig_atomic_t& noted) {
    const bool was = noted != 0;
    noted = 0;
    return was;
}

}  // namespace

void give_back_terminal(int fd, const termios& mode) {
    if (::tcgetpgrp(fd) == ::getpgrp())
        ::tcsetattr(fd, TCSADRAIN, &mode);
}

PromptSignals::PromptSignals(int fd, const termios& mode) : terminal_(fd) {
    terminal = fd;
    user_mode = mode;
    interrupted = resumed = resized = 0;
    wake_up = pipe_.write_end();
    for (int signal : told)
        handle(signal, note);
    for (int signal : ending)
        handle(signal, give_back_then_end);
    handle(SIGTSTP, give_back_then_stop);
}

PromptSignals::~PromptSignals() {
    for (int signal : told)
        restore(signal);
    for (int signal : ending)
        restore(signal);
    restore(SIGTSTP);
    wake_up = -1;
}

bool PromptSignals::take_interrupt() {
    return take(interrupted);
}

// The notes are read before the terminal, and again once the wait is
// over, so that a signal that came before a key is taken before it.
PromptSignals::Event PromptSignals::wait() {
    for (;;) {
        if (take(interrupted))
            return Event::interrupt;
        if (take(resumed))
            return Event::resume;
        if (take(resized))
            return Event::resize;
        pollfd ready[] = {{terminal_, POLLIN, 0}, {pipe_.read_end(), POLLIN, 0}};
        if (::poll(ready, pipe_.valid() ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return Event::failure;
        }
        if (ready[1].revents & POLLIN)
            pipe_.drain();
        if (ready[0].revents && !interrupted && !resumed && !resized)
            return Event::input;
    }
}

}  // namespace client
