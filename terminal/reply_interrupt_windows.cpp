// At the Windows console Ctrl-C is a control event, which the system hands
// to a handler on a thread of its own. The handler notes it and wakes the
// wait with a datagram to a loopback socket of the wait's own, which the
// wait watches with the server's socket (Winsock 1.1's select takes
// sockets only), so that no Ctrl-C is missed between a look at the note
// and the wait.
#include "terminal/reply_interrupt.h"

#include <windows.h>
#include <winsock.h>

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
    ConsoleInterrupt();
    ~ConsoleInterrupt() override;
    ConsoleInterrupt(const ConsoleInterrupt&) = delete;
    ConsoleInterrupt& operator=(const ConsoleInterrupt&) = delete;

    bool ready() const { return ready_; }
    Wake wait(net::socket_handle server) override;

private:
    static BOOL WINAPI handle(DWORD event);

    SOCKET wake_up_ = INVALID_SOCKET;  // bound on loopback; the handler sends to it
    sockaddr_in address_{};
    bool ready_ = false;
    std::atomic<bool> interrupted_{false};
};

ConsoleInterrupt::ConsoleInterrupt() : wake_up_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    int length = sizeof address_;
    address_.sin_family = AF_INET;
    address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ready_ = wake_up_ != INVALID_SOCKET &&
             ::bind(wake_up_, reinterpret_cast<sockaddr*>(&address_), sizeof address_) == 0 &&
             ::getsockname(wake_up_, reinterpret_cast<sockaddr*>(&address_), &length) == 0;
    {
        const std::lock_guard<std::mutex> held(handling);
        current = this;
    }
    if (ready_)
        ready_ = SetConsoleCtrlHandler(&ConsoleInterrupt::handle, TRUE) != 0;
}

ConsoleInterrupt::~ConsoleInterrupt() {
    if (ready_)
        SetConsoleCtrlHandler(&ConsoleInterrupt::handle, FALSE);
    {
        const std::lock_guard<std::mutex> held(handling);
        current = nullptr;
    }
    if (wake_up_ != INVALID_SOCKET)
        ::closesocket(wake_up_);
}

// Only Ctrl-C is ours; Ctrl-Break and the console's end go on to the
// handlers before (the line editor's) and the system's.
BOOL WINAPI ConsoleInterrupt::handle(DWORD event) {
    const std::lock_guard<std::mutex> held(handling);
    ConsoleInterrupt* self = current;
    if (event != CTRL_C_EVENT || !self)
        return FALSE;
    self->interrupted_ = true;
    const char byte = 0;
    ::sendto(self->wake_up_, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&self->address_),
             sizeof self->address_);
    return TRUE;
}

ReplyInterrupt::Wake ConsoleInterrupt::wait(net::socket_handle server) {
    for (;;) {
        if (interrupted_.exchange(false))
            return Wake::interrupt;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(server, &readable);
        FD_SET(wake_up_, &readable);
        if (::select(0, &readable, nullptr, nullptr, nullptr) == SOCKET_ERROR)
            return Wake::server;  // the receive tells what is wrong
        if (FD_ISSET(wake_up_, &readable)) {
            char byte;
            ::recv(wake_up_, &byte, 1, 0);
        }
        if (FD_ISSET(server, &readable) && !interrupted_)
            return Wake::server;
    }
}

}  // namespace

std::unique_ptr<ReplyInterrupt> catch_reply_interrupts() {
    auto caught = std::make_unique<ConsoleInterrupt>();
    if (!caught->ready())
        return nullptr;
    return caught;
}

void end_as_interrupted() {
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace terminal
