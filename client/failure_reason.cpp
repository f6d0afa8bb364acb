#include "client/failure_reason.h"

#include "client/messages.h"
#include "net/client_socket.h"
#include "net/socket_error_text.h"
#include "net/socket_platform.h"

namespace client {
namespace {

// " (REASON)", or nothing where the system gave no reason.
std::string in_brackets(int error) {
    return error ? " (" + net::socket_error_text(error) + ")" : std::string();
}

}  // namespace

std::string failure_reason(const net::SocketException& failure, int port) {
    const std::string address = std::string(messages::server_address) + ':' + std::to_string(port);
    const std::string why = in_brackets(failure.error());
    const std::string what = failure.description();
    if (what == net::could_not_create_socket)
        return std::string(messages::no_socket) + why;
    if (what == net::could_not_connect) {
        if (failure.error() == net::error_refused)
            return std::string(messages::nothing_accepts_at) + address + why;
        return std::string(messages::could_not_connect_to) + address + why;
    }
    if (failure.error() == 0)
        return std::string(messages::server_at) + address +
               std::string(messages::closed_the_connection);
    return std::string(messages::connection_to) + address + std::string(messages::broke) + why;
}

}  // namespace client
