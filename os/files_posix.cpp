#include "os/files.h"
#include "os/owned.h"

#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#if __has_include(<stdio_ext.h>)
#include <stdio_ext.h>
#define HAVE_FPENDING 1
#endif

namespace os {

std::FILE* open_for_writing(const std::string& name, bool) {
    return std::fopen(name.c_str(), "w");
}

void DescriptorClosing::close(int fd) {
    ::close(fd);
}

int descriptor_of(std::FILE* file) {
    return ::fileno(file);
}

// A socket is written as a pipe is: through a kernel buffer to a reader.
OutputKind output_kind(int fd) {
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return OutputKind::other;
    if (S_ISREG(status.st_mode))
        return OutputKind::regular_file;
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
        return OutputKind::pipe;
    if (S_ISCHR(status.st_mode))
        return ::isatty(fd) == 1 ? OutputKind::terminal : OutputKind::character_device;
    return OutputKind::other;
}

bool stream_holds_output(std::FILE* file) {
#ifdef HAVE_FPENDING
    return __fpending(file) > 0;
#else
    (void)file;
    return true;
#endif
}

long long write_some(int fd, const char* data, std::size_t length) {
    return ::write(fd, data, length);
}

bool can_break_pipe(int fd) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

// SIGPIPE is blocked around the write, and one that the write raised is
// taken while still blocked, so that it is never delivered; one that was
// pending before stays pending.
std::error_code write_all_to_pipe(int fd, const char* data, std::size_t length) {
    sigset_t pipe_signal, previous, pending;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
    sigpending(&pending);
    const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
    const std::error_code error = write_all(fd, data, length);
    if (error == std::errc::broken_pipe && !was_pending) {
        const timespec at_once{0, 0};
        while (sigtimedwait(&pipe_signal, nullptr, &at_once) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

void let_file_size_limit_fail_writes() {
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace os
