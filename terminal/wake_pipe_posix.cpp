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
    pollfd ready[] = {{fd, POLLIN, 0}, {ends_[0], POLLIN, 0}};
    if (::poll(ready, valid() ? 2 : 1, -1) < 0)
        return errno == EINTR ? Woke::woken : Woke::failed;
    if (valid() && (ready[1].revents & POLLIN))
        drain();
    return ready[0].revents ? Woke::ready : Woke::woken;
}

}  // namespace terminal
