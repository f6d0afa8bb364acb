#include "terminal/status_line_posix.h"
#include "os/console.h"
#include "terminal/status_line.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace terminal {
namespace {

// A status line stands; its echo is off, `with_echo` to give back; a
// signal took it off the screen since it was drawn.
volatile std::sig_atomic_t standing = 0, echo_off = 0, taken_off = 0;
termios with_echo;

// Only from the foreground: a change from the background would stop the
// client, or change the mode of the program in the foreground now.
void set_mode(const termios& mode) {
    if (::tcgetpgrp(STDIN_FILENO) == ::getpgrp())
        ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
}

void give_echo_back() {
    if (echo_off) {
        set_mode(with_echo);
        echo_off = 0;
    }
}

// The keys typed meanwhile stay in the terminal's queue, unechoed: the
// line mode is left as it is.
void stands(bool now) {
    standing = now;
    if (!now) {
        give_echo_back();
        return;
    }
    termios mode{};
    if (echo_off || ::tcgetpgrp(STDIN_FILENO) != ::getpgrp() ||
        ::tcgetattr(STDIN_FILENO, &mode) != 0)
        return;
    with_echo = mode;
    echo_off = 1;
    mode.c_lflag &= ~(ECHO | ECHONL);
    set_mode(mode);
}

bool take_taken_off() {
    const bool was = taken_off != 0;
    taken_off = 0;
    return was;
}

}  // namespace

StatusLine::Terminal StatusLine::Terminal::console() {
    return {os::terminal_columns, os::console_in_foreground, true, stands, take_taken_off};
}

void take_status_line_off() {
    if (!standing)
        return;
    static const char erase[] = "\r\x1b[J";
    (void)!::write(STDOUT_FILENO, erase, sizeof erase - 1);
    give_echo_back();
    standing = 0;
    taken_off = 1;
}

}  // namespace terminal
