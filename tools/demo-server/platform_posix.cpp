#include "platform.h"

#include <poll.h>

#include <cerrno>

namespace demo {

// poll rather than select: a server with many clients has descriptors
// past select's FD_SETSIZE.
bool arrives_within(net::socket_handle peer, std::chrono::milliseconds quiet) {
    pollfd wait{peer, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&wait, 1, static_cast<int>(quiet.count()))) < 0 && errno == EINTR) {
    }
    return ready != 0;  // a failed poll is told by the receive that follows
}

bool short_of_descriptors(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

}  // namespace demo
