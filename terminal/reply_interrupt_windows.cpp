// At the Windows console Ctrl-C is a control event, which the system hands
// to a handler on a thread of its own. The handler notes it and signals
// the wake-up, which the reply's wait watches with the server's socket.
#include "terminal/reply_interrupt.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace terminal {
namespace {

class ConsoleInterrupt;
// The object the handler tells; set while one lives (there is one at a time).
ConsoleInterrupt* current = nullptr;
// Held by the handler while it uses the object, and by the object's end:
// a handler already running when the object lets go of it is waited for,
// so that it never uses an object that is gone.
std::mutex handling;

class ConsoleInterrupt : public ReplyInterrupt {
public:
    explicit ConsoleInterrupt(const net::WakeUp& wake_up);
    ~ConsoleInterrupt() override;

    bool ready() const { return ready_; }
    bool noted() override { return interrupted_.exchange(false); }

private:
    static BOOL WINAPI handle(DWORD event);

    bool ready_ = false;
    std::atomic<bool> interrupted_{false};
};

ConsoleInterrupt::ConsoleInterrupt(const net::WakeUp& wake_up) : ReplyInterrupt(wake_up) {
    {
        const std::lock_guard<std::mutex> held(handling);
        current = this;
    }
    ready_ = SetConsoleCtrlHandler(&ConsoleInterrupt::handle, TRUE) != 0;
}

ConsoleInterrupt::~ConsoleInterrupt() {
    if (ready_)
        SetConsoleCtrlHandler(&ConsoleInterrupt::handle, FALSE);
    const std::lock_guard<std::mutex> held(handling);
    current = nullptr;
}

// Only Ctrl-C is ours; Ctrl-Break and the console's end go on to the
// handlers before (the line editor's) and the system's.
BOOL WINAPI ConsoleInterrupt::handle(DWORD event) {
    const std::lock_guard<std::mutex> held(handling);
    ConsoleInterrupt* self = current;
    if (event != CTRL_C_EVENT || !self)
        return FALSE;
    self->interrupted_ = true;
    self->wake_up().signal();
    return TRUE;
}

}  // namespace

std::unique_ptr<ReplyInterrupt> catch_reply_interrupts(const net::WakeUp& wake_up) {
    if (!wake_up.valid())
        return nullptr;
    auto caught = std::make_unique<ConsoleInterrupt>(wake_up);
    if (!caught->ready())
        return nullptr;
    return caught;
}

void end_as_interrupted() {
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace terminal
