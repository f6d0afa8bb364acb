#include "os/standard_input.h"

#include "os/error_text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>

namespace os {
namespace {

// The C runtime opens standard input in text mode, which takes "\r\n" for
// "\n" and a Ctrl-Z for the end; only the console is to be read so.
bool read_as_bytes_unless_console() {
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) == 0)
        ::_setmode(0, _O_BINARY);
    return true;
}

}  // namespace

InputRead read_standard_input(char* buffer, std::size_t size) {
    static const bool ready = read_as_bytes_unless_console();
    (void)ready;
    const int n = ::_read(0, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
    if (n >= 0)
        return {static_cast<std::size_t>(n), {}};
    return {0, errno_code(errno)};
}

}  // namespace os
