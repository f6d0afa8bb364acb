/*
 * Implements the platform calls on POSIX as thin wrappers that settle interrupted calls, SIGPIPE
 * and the inheriting of descriptors in one place. The macros that the system's headers define
 * choose between variants. Socket calls leave their error in errno for last_socket_error(), while
 * write_all() and write_all_to_pipe() return the number themselves.
 */
#include "net/platform.h"
#include "net/socket_library.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <cerrno>
#if __has_include(<stdio_ext.h>)
#include <stdio_ext.h>
#define HAVE_FPENDING 1
#endif

namespace net {

int closesocket(socket_handle handle) {
    return ::close(handle);
}

int last_socket_error() {
    return errno;
}

transfer_size send_some(socket_handle handle, const char* data, std::size_t length) {
#ifdef MSG_NOSIGNAL
    return ::send(handle, data, length, MSG_NOSIGNAL);
#else
    // Where the flag is missing the socket carries SO_NOSIGPIPE instead.
    return ::send(handle, data, length, 0);
#endif
}

transfer_size receive_some(socket_handle handle, char* buffer, std::size_t length, bool wait) {
    // MSG_DONTWAIT holds for this call alone, so the descriptor's own mode stays unchanged for
    // sends and later receives.
    return ::recv(handle, buffer, length, wait ? 0 : MSG_DONTWAIT);
}

bool would_block(int error) {
    // POSIX lets the two numbers differ, so both are tested.
    return error == EAGAIN || error == EWOULDBLOCK;
}

int prepare_socket(socket_handle handle) {
#ifdef SO_NOSIGPIPE
    int on = 1;
    return ::setsockopt(handle, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#else
    (void)handle;
    return 0;
#endif
}

// Where the flag is missing, the descriptor is marked just after it is made.
socket_handle open_private_socket() {
#ifdef SOCK_CLOEXEC
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
#else
    socket_handle s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s != invalid_socket)
        ::fcntl(s, F_SETFD, FD_CLOEXEC);
    return s;
#endif
}

socket_handle accept_private(socket_handle listener) {
    for (;;) {
#ifdef SOCK_CLOEXEC
        socket_handle peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
#else
        socket_handle peer = ::accept(listener, nullptr, nullptr);
        if (peer != invalid_socket)
            ::fcntl(peer, F_SETFD, FD_CLOEXEC);
#endif
        // Only an interrupted accept is tried again; for other failures the caller finds the
        // reason in errno.
        if (peer != invalid_socket || errno != EINTR)
            return peer;
    }
}

int descriptor_of(std::FILE* file) {
    return ::fileno(file);
}

bool stream_holds_output(std::FILE* file) {
#ifdef HAVE_FPENDING
    return __fpending(file) > 0;
#else
    (void)file;
    return true;
#endif
}

int write_all(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            // Nothing was written when a signal cut the call short, so the same bytes are offered
            // again.
            if (errno == EINTR)
                continue;
            return errno;
        }
        // After 4 of 10 bytes the next write starts at the fifth, with 6 left.
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return 0;
}

bool can_break_pipe(int fd) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

// SIGPIPE is blocked around the write, and one that the write raised is
// taken while still blocked, so that it is never delivered; one that was
// pending before stays pending.
int write_all_to_pipe(int fd, const char* data, std::size_t length) {
    sigset_t pipe_signal, previous, pending;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
    // Looked at once SIGPIPE is blocked and before the write, so one found here came from
    // elsewhere.
    sigpending(&pending);
    const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
    int error = write_all(fd, data, length);
    // Pending SIGPIPEs do not queue: the write's own merges with an earlier one, and taking it
    // would lose both.
    if (error == EPIPE && !was_pending) {
        // A zero timeout returns at once even when no signal is there to take, as when SIGPIPE is
        // ignored.
        const timespec at_once{0, 0};
        while (sigtimedwait(&pipe_signal, nullptr, &at_once) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

bool console_is_interactive() {
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

int terminal_columns() {
    winsize size{};
    // A terminal that does not know its size may report 0 columns, which would leave no room to
    // draw.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

void open_missing_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        // Only EBADF says that the descriptor is closed; an open one is left alone.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is this one.
        int null = ::open("/dev/null", O_RDWR);
        // Another number comes back when an earlier stream could not be opened; it is then copied
        // into place and the spare closed.
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

// With the signal ignored, the write fails with EFBIG, which write_all() returns like other
// errors.
void let_file_size_limit_fail_writes() {
    ::signal(SIGXFSZ, SIG_IGN);
}

// BSD sockets need no library start-up: grant what was asked.
int start_socket_library(unsigned short requested, unsigned short* granted) {
    *granted = requested;
    return 0;
}

void stop_socket_library() {}

}  // namespace net
