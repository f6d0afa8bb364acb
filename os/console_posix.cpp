/*
 * Asks the terminal through standard output for its size and foreground group, with fixed sizes to
 * fall back on, and fills closed standard descriptors.
 */
#include "os/console.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace os {

bool at_terminal() {
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

int terminal_columns() {
    winsize size{};
    // The call can succeed and still report 0 columns, which counts as not told.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

int terminal_rows() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0)
        return size.ws_row;
    return 24;
}

bool console_in_foreground() {
    // Without a terminal tcgetpgrp gives -1, which is no process group, so the answer is false.
    return ::tcgetpgrp(STDOUT_FILENO) == ::getpgrp();
}

void open_missing_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        // Only EBADF means closed. Going upwards, every lower descriptor is open by now.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is this one.
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

}  // namespace os
