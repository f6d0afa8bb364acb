/*
 * Carries a signal's wake-up into poll() as a byte in a non-blocking pipe. wake() writes the byte,
 * and wait_with() polls the read end beside the caller's descriptors and drains it when readable.
 * Without a pipe both ends are -1 and the descriptors are polled alone.
 */
#include "terminal/wake_pipe_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {

// Made with pipe and fcntl (pipe2 does it in one call, but not every POSIX
// system has it).
WakePipe::WakePipe() {
    if (::pipe(ends_) != 0) {
        ends_[0] = ends_[1] = -1;
        return;
    }
    for (int end : ends_) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, O_NONBLOCK);
    }
}

WakePipe::~WakePipe() {
    for (int end : ends_)
        if (end >= 0)
            ::close(end);
}

void WakePipe::wake(int write_end) {
    // The interrupted code may be about to read errno, which write() can change.
    const int saved_errno = errno;
    if (write_end >= 0)
        (void)!::write(write_end, "", 1);
    errno = saved_errno;
}

void WakePipe::drain() {
    char drained[64];
    while (ends_[0] >= 0 && ::read(ends_[0], drained, sizeof drained) > 0) {
    }
}

WakePipe::Woke WakePipe::wait_with(int fd) {
    return wait_with(fd, -1, -1);
}

WakePipe::Woke WakePipe::wait_with(int fd, int also, int milliseconds) {
    pollfd ready[] = {{fd, POLLIN, 0}, {also, POLLIN, 0}, {ends_[0], POLLIN, 0}};
    const int woken = ::poll(ready, valid() ? 3 : 2, milliseconds);
    // A byte the interrupting handler wrote stays in the pipe here, so the next wait wakes too.
    if (woken < 0)
        return errno == EINTR ? Woke::woken : Woke::failed;
    if (valid() && (ready[2].revents & POLLIN))
        drain();
    if (ready[0].revents)
        return Woke::ready;
    if (ready[1].revents)
        return Woke::also_ready;
    return woken == 0 ? Woke::timed_out : Woke::woken;
}

}  // namespace terminal
