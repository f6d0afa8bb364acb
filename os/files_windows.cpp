#include "os/files.h"
#include "os/owned.h"

#include <io.h>

#include <climits>

namespace os {

void DescriptorClosing::close(int fd) {
    ::_close(fd);
}

int descriptor_of(std::FILE* file) {
    return ::_fileno(file);
}

bool stream_holds_output(std::FILE*) {
    return true;
}

// _write translates line ends for a descriptor opened in text mode.
long long write_some(int fd, const char* data, std::size_t length) {
    return ::_write(fd, data, static_cast<unsigned>(length < INT_MAX ? length : INT_MAX));
}

// Windows raises no SIGPIPE: a write to a pipe without a reader only fails.
bool can_break_pipe(int) {
    return false;
}

int write_all_to_pipe(int fd, const char* data, std::size_t length) {
    return write_all(fd, data, length);
}

// Windows has no file-size limit that ends a process.
void let_file_size_limit_fail_writes() {}

}  // namespace os
