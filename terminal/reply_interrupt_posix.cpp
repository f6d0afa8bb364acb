// Ctrl-C during a reply is SIGINT: the handler notes it and wakes the wait
// through a pipe, which the wait watches with the server's socket, so that
// no Ctrl-C is missed between a look at the note and the wait.
#include "terminal/reply_interrupt.h"

#include "terminal/wake_pipe_posix.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>

namespace terminal {
namespace {

// What the handler needs; set while an object lives (there is one at a time).
volatile std::sig_atomic_t interrupted = 0;
int wake_up = -1;

extern "C" void note_interrupt(int) {
    interrupted = 1;
    WakePipe::wake(wake_up);
}

class SignalInterrupt : public ReplyInterrupt {
public:
    explicit SignalInterrupt(const struct sigaction& previous) : previous_(previous) {
        interrupted = 0;
        wake_up = pipe_.write_end();
        struct sigaction mine {};
        mine.sa_handler = note_interrupt;
        sigemptyset(&mine.sa_mask);
        // The console's and the file's writes go on where they were.
        mine.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &mine, nullptr);
    }
    ~SignalInterrupt() override {
        ::sigaction(SIGINT, &previous_, nullptr);
        wake_up = -1;
    }
    SignalInterrupt(const SignalInterrupt&) = delete;
    SignalInterrupt& operator=(const SignalInterrupt&) = delete;

    bool ready() const { return pipe_.valid(); }
    Wake wait(net::socket_handle server) override;

private:
    WakePipe pipe_;
    struct sigaction previous_;
};

ReplyInterrupt::Wake SignalInterrupt::wait(net::socket_handle server) {
    for (;;) {
        if (interrupted) {
            interrupted = 0;
            return Wake::interrupt;
        }
        const WakePipe::Woke woke = pipe_.wait_with(server);
        if (woke == WakePipe::Woke::failed)
            return Wake::server;  // the receive tells what is wrong
        if (woke == WakePipe::Woke::ready && !interrupted)
            return Wake::server;
    }
}

}  // namespace

std::unique_ptr<ReplyInterrupt> catch_reply_interrupts() {
    struct sigaction previous {};
    ::sigaction(SIGINT, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN)
        return nullptr;  // the client was started not to take Ctrl-C
    auto caught = std::make_unique<SignalInterrupt>(previous);
    if (!caught->ready())
        return nullptr;
    return caught;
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
