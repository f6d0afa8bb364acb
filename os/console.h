// The console: the client's standard streams, and the terminal they may be.
#pragma once

namespace os {

// Whether standard input and output are both a terminal: a person types
// the lines and sees the replies, and the client keeps the terminal's
// habits (the line editor, its history, the status line).
bool at_terminal();

// How many columns the terminal has (80 when that cannot be told).
int terminal_columns();
// How many rows it shows at once (24 when that cannot be told).
int terminal_rows();

// Whether the client may draw on the console: on POSIX, whether it is in
// the terminal's foreground process group.
bool console_in_foreground();

// Points any closed standard stream at the null device, so that no socket
// opened later takes its place (a closed input then reads as its end).
void open_missing_standard_streams();

}  // namespace os
