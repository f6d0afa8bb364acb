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

bool short_of_descriptors(const std::error_code& error) {
    return error == std::errc::too_many_files_open ||
           error == std::errc::too_many_files_open_in_system ||
           error == std::errc::no_buffer_space || error == std::errc::not_enough_memory;
}

}  // namespace demo
