#include "terminal/console_control_windows.h"

namespace terminal {
namespace {

// The handler takes no argument: the one object of the run, while it lives.
ConsoleControl* current = nullptr;
// Held by the handler while it uses the object, and by the object's end,
// which so waits for a handler already running.
std::mutex handling;

}  // namespace

ConsoleControl::ConsoleControl(HANDLE input, DWORD user_mode)
    : input_(input),
      user_mode_(user_mode),
      interrupted_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    {
        const std::lock_guard<std::mutex> held(handling);
        current = this;
    }
    SetConsoleCtrlHandler(&ConsoleControl::handle, TRUE);
}

ConsoleControl::~ConsoleControl() {
    SetConsoleCtrlHandler(&ConsoleControl::handle, FALSE);
    {
        const std::lock_guard<std::mutex> held(handling);
        current = nullptr;
    }
    CloseHandle(interrupted_);
}

BOOL WINAPI ConsoleControl::handle(DWORD event) {
    const std::lock_guard<std::mutex> held(handling);
    ConsoleControl* self = current;
    if (!self)
        return FALSE;
    if (event == CTRL_C_EVENT && self->editing_) {
        SetEvent(self->interrupted_);
        return TRUE;
    }
    if (event == CTRL_C_EVENT)
        return FALSE;  // the session's handler, or the system's, which ends the client
    // Ctrl-Break, the console closed, the user gone: the client ends once no
    // history line is half written, and leaves the console as it found it.
    self->between_writes_.lock();
    SetConsoleMode(self->input_, self->user_mode_);
    return FALSE;
}

}  // namespace terminal
