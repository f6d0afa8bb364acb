// The console's control events (Ctrl-C, Ctrl-Break, the window closed, the
// user logging off) while the line editor has the console. The system runs
// the handler on a thread of its own.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>

namespace terminal {

class ConsoleControl {
public:
    // `input`, with `user_mode` the mode the user had it in.
    ConsoleControl(HANDLE input, DWORD user_mode);
    ~ConsoleControl();
    ConsoleControl(const ConsoleControl&) = delete;
    ConsoleControl& operator=(const ConsoleControl&) = delete;

    // While a line is edited, Ctrl-C sets interrupted() (the editor's wait
    // wakes) and the run goes on; at any other time it goes on to the
    // handler registered before this one (the session's, which takes it:
    // terminal/reply_interrupt.h), and where there is none it ends the
    // client as it ends any console program, with STATUS_CONTROL_C_EXIT.
    void editing(bool on) { editing_ = on; }
    HANDLE interrupted() const { return interrupted_; }

    // Held while the history file is written: Ctrl-Break, or the console
    // going away, ends the client only between two writes, with the
    // console's mode given back, so that the file holds whole lines.
    std::mutex& between_writes() { return between_writes_; }

private:
    static BOOL WINAPI handle(DWORD event);

    HANDLE input_;
    DWORD user_mode_;
    HANDLE interrupted_;
    std::atomic<bool> editing_{false};
    std::mutex between_writes_;
};

}  // namespace terminal
