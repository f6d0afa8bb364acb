#include "client/terminal/wake_pipe_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace client {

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

}  // namespace client
