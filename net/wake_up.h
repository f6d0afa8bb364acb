// The wait on a socket that something else can cut short: a signal
// handler (Ctrl-C on POSIX) or another thread (the Windows console's
// control handler) signals a wake-up that the wait watches beside the
// socket, so that nothing signalled between a look at a note and the wait
// is missed.
#pragma once

#include "net/socket_platform.h"

#include <chrono>
#include <optional>

namespace net {

// A handle that wakes the wait that watches it, or the next one. It takes
// descriptors, which may be short later: the reply's is made once for the
// run. POSIX: a pipe; Windows: a datagram socket on loopback (Winsock
// 1.1's select waits on sockets only).
class WakeUp {
public:
    WakeUp();
    ~WakeUp();
    WakeUp(const WakeUp&) = delete;
    WakeUp& operator=(const WakeUp&) = delete;

    // False when the system gave none; a wait then watches the socket alone.
    bool valid() const;
    // Safe in a signal handler, and from any thread.
    void signal() const;
    // Takes back what was signalled, so that the next wait waits again.
    void drain() const;

#ifdef _WIN32
    socket_handle handle() const {
        return socket_.get();
    }

private:
    OwnedSocket socket_;
    sockaddr_in address_{};  // where it is bound: signal() sends itself a byte
#else
    int handle() const {
        return read_.get();
    }

private:
    os::Descriptor read_, write_;
#endif
};

enum class Waited { readable, writable, woken, timed_out, failed };
// How long a wait may last; none: as long as it takes.
using WaitLimit = std::optional<std::chrono::milliseconds>;

// Waits until a receive from `socket` would not wait (bytes have come, or
// the close, or a failure, which the receive then tells): readable; or
// `wake_up` (where there is one) has been signalled, or on POSIX a signal
// cut the wait short: woken, either way, and the caller looks at what it
// noted; or `limit` has passed (a limit of 0 asks whether the socket is
// readable now), or ended early as wait_for_writable says. What was
// signalled is drained.
Waited wait_for(socket_handle socket, const WakeUp* wake_up, WaitLimit limit = std::nullopt);

// Waits until a send on `socket` would not wait, or a connect begun
// without waiting has ended, well or not (writable); or `limit` has
// passed; or on POSIX a signal cut the wait short (woken). A limit longer
// than the system's wait takes may end early, as timed_out: a caller with
// a long limit waits again until its Deadline (net/time_limit.h) says.
Waited wait_for_writable(socket_handle socket, WaitLimit limit);

}  // namespace net
