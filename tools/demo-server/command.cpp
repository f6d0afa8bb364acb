#include "command.h"

#include "net/wake_up.h"

#include <algorithm>

namespace demo {
namespace {

// Whether a byte, the close or a failure (which the receive then tells)
// comes within `quiet`.
bool arrives_within(net::socket_handle peer, std::chrono::milliseconds quiet) {
    net::Waited waited;
    while ((waited = net::wait_for(peer, nullptr, quiet)) == net::Waited::woken) {
    }
    return waited != net::Waited::timed_out;
}

}  // namespace

bool receive_command(net::socket_handle peer, std::string& command) {
    char buffer[65536];
    net::transfer_size n = net::receive_some(peer, buffer, sizeof buffer, true);
    if (n <= 0)
        return false;
    command.assign(buffer, static_cast<std::size_t>(n));
    while (command.size() < longest_held_command && arrives_within(peer, command_quiet_time)) {
        const std::size_t room = std::min(sizeof buffer, longest_held_command - command.size());
        n = net::receive_some(peer, buffer, room, true);
        if (n <= 0)
            break;  // the client has gone: the next receive tells
        command.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace demo
