// The parts of the file layer that read the same on every platform.
#include "os/files.h"

#include "os/error_text.h"
#include "os/write_all.h"

#include <cerrno>

namespace os {

std::error_code write_all(int fd, const char* data, std::size_t length) {
    return write_all(data, length,
                     [fd](const char* from, std::size_t count, std::error_code& error) {
                         const long long n = write_some(fd, from, count);
                         if (n < 0)
                             error = errno_code(errno);
                         return n;
                     });
}

}  // namespace os
