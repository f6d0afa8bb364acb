#include "terminal/terminal_modes_posix.h"

#include "terminal/prompt_signals_posix.h"

#include <unistd.h>

namespace terminal {

TerminalModes::TerminalModes(int terminal) : terminal_(terminal) {
    learn();
}

void TerminalModes::learn(bool anyway) {
    termios mode{};
    if (!user_ && (anyway || ::tcgetpgrp(terminal_) == ::getpgrp()) &&
        ::tcgetattr(terminal_, &mode) == 0)
        user_ = mode;
}

// The keys that the terminal would take for its own without its line mode
// are the editor's (Ctrl-V, Ctrl-O; Ctrl-Y and Ctrl-T where the system
// binds them to a signal); the output is written as the user has it.
bool TerminalModes::set_editor_mode() const {
    if (!user_)
        return false;
    termios mode = *user_;
    mode.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    mode.c_lflag |= ISIG;
    mode.c_iflag &= ~(INLCR | IGNCR | ISTRIP);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
#ifdef VDSUSP
    mode.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
#ifdef VSTATUS
    mode.c_cc[VSTATUS] = _POSIX_VDISABLE;
#endif
    // Drained, not flushed: what was typed ahead is the line's.
    return set_mode_draining(terminal_, mode);
}

void TerminalModes::give_back() const {
    if (user_)
        give_back_terminal(terminal_, *user_);
}

}  // namespace terminal
