// The parts of the file layer that read the same on every platform.
#include "os/files.h"

#include <cerrno>

namespace os {

int write_all(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const long long n = write_some(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace os
