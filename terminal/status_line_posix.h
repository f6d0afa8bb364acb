// The status line's hold on a POSIX terminal (its StatusLine::Terminal):
// while a line stands, the terminal's echo is off, so that keys typed then
// do not land on it (they wait, in their order, for the next prompt); and
// the signals that come during a reply take it off the screen before they
// stop or end the client (reply_interrupt_posix.cpp).
#pragma once

namespace terminal {

// Takes a status line that stands off the screen, and gives the terminal
// its echo back; nothing where none stands. Safe in a signal handler. The
// line knows it (StatusLine::Terminal::taken_off) at its next draw.
void take_status_line_off();

}  // namespace terminal
