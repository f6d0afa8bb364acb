// Ctrl-C during a reply is SIGINT: the handler notes it and signals the
// wake-up, which the reply's wait watches with the server's socket.
#include "terminal/reply_interrupt.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>

namespace terminal {
namespace {

// What the handler needs; set while an object lives (there is one at a time).
volatile std::sig_atomic_t interrupted = 0;
const net::WakeUp* waking = nullptr;

extern "C" void note_interrupt(int) {
    interrupted = 1;
    if (waking)
        waking->signal();
}

class SignalInterrupt : public ReplyInterrupt {
public:
    SignalInterrupt(const net::WakeUp& wake_up, const struct sigaction& previous)
        : ReplyInterrupt(wake_up), previous_(previous) {
        interrupted = 0;
        waking = &wake_up;
        struct sigaction mine {};
        mine.sa_handler = note_interrupt;
        sigemptyset(&mine.sa_mask);
        // The console's and the file's writes go on where they were.
        mine.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &mine, nullptr);
    }
    ~SignalInterrupt() override {
        ::sigaction(SIGINT, &previous_, nullptr);
        waking = nullptr;
    }

    bool noted() override {
        if (!interrupted)
            return false;
        interrupted = 0;
        return true;
    }

private:
    struct sigaction previous_;
};

}  // namespace

std::unique_ptr<ReplyInterrupt> catch_reply_interrupts(const net::WakeUp& wake_up) {
    struct sigaction previous {};
    ::sigaction(SIGINT, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN || !wake_up.valid())
        return nullptr;  // the client was started not to take Ctrl-C
    return std::make_unique<SignalInterrupt>(wake_up, previous);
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
