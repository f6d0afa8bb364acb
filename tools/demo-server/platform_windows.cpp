/*
 * Answers with select whether a receive has something to find, and sorts accept errors by portable
 * conditions.
 */
#include "platform.h"

namespace demo {

// Winsock's fd_set lists sockets by value, so any socket fits.
bool arrives_within(net::socket_handle peer, std::chrono::milliseconds quiet) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(peer, &readable);
    // Whole seconds and the rest in microseconds: 1500 ms becomes 1 and 500000.
    timeval limit{static_cast<long>(quiet.count() / 1000),
                  static_cast<long>(quiet.count() % 1000 * 1000)};
    // Winsock ignores the first argument. A failed select is nonzero too, and so counts as an
    // arrival.
    return ::select(0, &readable, nullptr, nullptr, &limit) != 0;
}

bool short_of_descriptors(const std::error_code& error) {
    return error == std::errc::too_many_files_open ||
           error == std::errc::too_many_files_open_in_system ||
           error == std::errc::no_buffer_space || error == std::errc::not_enough_memory;
}

}  // namespace demo
