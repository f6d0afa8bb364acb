#include "net/wake_up.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace net {

// Made with pipe and fcntl (pipe2 does it in one call, but not every POSIX
// system has it). Neither end ever waits, and child processes get neither.
WakeUp::WakeUp() {
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    read_.reset(ends[0]);
    write_.reset(ends[1]);
    for (int end : ends) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, O_NONBLOCK);
    }
}

WakeUp::~WakeUp() = default;

bool WakeUp::valid() const {
    return read_.valid();
}

void WakeUp::signal() const {
    const int saved_errno = errno;
    if (write_.valid())
        (void)!::write(write_.get(), "", 1);
    errno = saved_errno;
}

void WakeUp::drain() const {
    char drained[64];
    while (read_.valid() && ::read(read_.get(), drained, sizeof drained) > 0) {
    }
}

Waited wait_for(socket_handle socket, const WakeUp* wake_up, WaitLimit limit) {
    const bool watched = wake_up && wake_up->valid();
    pollfd ready[] = {{socket, POLLIN, 0}, {watched ? wake_up->handle() : -1, POLLIN, 0}};
    const int n = ::poll(ready, watched ? 2 : 1, limit ? static_cast<int>(limit->count()) : -1);
    if (n < 0)
        return errno == EINTR ? Waited::woken : Waited::failed;
    if (n == 0)
        return Waited::timed_out;
    if (watched && (ready[1].revents & POLLIN))
        wake_up->drain();
    return ready[0].revents ? Waited::readable : Waited::woken;
}

}  // namespace net
