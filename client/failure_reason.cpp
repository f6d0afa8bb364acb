/*
 * Builds the one-line reason for a failed connection from the socket operation that failed, the
 * server's address with its port, and the system's error where there is one.
 */
#include "client/failure_reason.h"

#include "client/messages.h"
#include "os/error_text.h"

namespace client {
namespace {

// " (REASON)", or nothing where the system gave no reason.
std::string in_brackets(const std::error_code& error) {
    return error ? " (" + os::error_text(error) + ")" : std::string();
}

}  // namespace

std::string failure_reason(const net::SocketException& failure, int port) {
    const std::string address = std::string(messages::server_address) + ':' + std::to_string(port);
    const std::error_code& code = failure.code();
    const std::string why = in_brackets(code);
    switch (failure.operation()) {
        case net::SocketOperation::create:
            return std::string(messages::no_socket) + why;
        case net::SocketOperation::connect:
            // Comparing with the portable condition matches each platform's own number for a
            // refused connection.
            if (code == std::errc::connection_refused)
                return std::string(messages::nothing_accepts_at) + address + why;
            return std::string(messages::could_not_connect_to) + address + why;
        default:
            break;
    }
    // No error code here means that the connection ended without a system error, so it is told as
    // closed by the server, with no reason in brackets.
    if (!code)
        return std::string(messages::server_at) + address +
               std::string(messages::closed_the_connection);
    return std::string(messages::connection_to) + address + std::string(messages::broke) + why;
}

}  // namespace client
