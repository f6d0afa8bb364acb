#include "os/console.h"
#include "os/utf16_windows.h"

#include <windows.h>

namespace os {
namespace {

// A console has a mode; the null device, which _isatty also takes for a
// character device, has none.
bool is_console(DWORD stream) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

}  // namespace

bool at_terminal() {
    return is_console(STD_INPUT_HANDLE) && is_console(STD_OUTPUT_HANDLE);
}

int terminal_columns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
    return 80;
}

int terminal_rows() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return info.srWindow.Bottom - info.srWindow.Top + 1;
    return 24;
}

unsigned console_code_page() {
    static const unsigned code_page = GetConsoleCP() ? GetConsoleCP() : GetACP();
    return code_page;
}

// A console has no background.
bool console_in_foreground() {
    return true;
}

// Sockets are not file descriptors on Windows: nothing can take the place
// of a missing standard stream.
void open_missing_standard_streams() {}

}  // namespace os
