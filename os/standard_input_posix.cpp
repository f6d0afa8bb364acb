/*
 * Reads descriptor 0 once it has something to give: an interrupted read is made again at once, a
 * non-blocking one after a wait in poll(), and zero bytes mean the end.
 */
#include "os/standard_input.h"

#include "os/error_text.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace os {

InputRead read_standard_input(char* buffer, std::size_t size) {
    for (;;) {
        // A count above SSIZE_MAX would have no defined result.
        const ssize_t n = ::read(STDIN_FILENO, buffer, size < SSIZE_MAX ? size : SSIZE_MAX);
        if (n >= 0)
            return {static_cast<std::size_t>(n), {}};
        if (errno == EINTR)
            continue;
        // An input left non-blocking by whoever shared it is waited for.
        pollfd readable{STDIN_FILENO, POLLIN, 0};
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && ::poll(&readable, 1, -1) >= 0)
            continue;
        return {0, errno_code(errno)};
    }
}

}  // namespace os
