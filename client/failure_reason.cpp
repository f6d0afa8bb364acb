#include "client/failure_reason.h"

#include "client/messages.h"
#include "net/time_limit.h"
#include "os/error_text.h"

namespace client {
namespace {

// " (REASON)", or nothing where the system gave no reason.
std::string in_brackets(const std::error_code& error) {
    return error ? " (" + os::error_text(error) + ")" : std::string();
}

std::string time_limit_reason(net::SocketOperation operation, const std::string& address,
                              const std::string& limit) {
    const std::string server = std::string(messages::server_at) + address;
    switch (operation) {
        case net::SocketOperation::connect:
            return std::string(messages::could_not_connect_to) + address +
                   std::string(messages::within_the_time_limit) + limit;
        case net::SocketOperation::send:
            return server + std::string(messages::took_no_command_byte) + limit +
                   std::string(messages::the_time_limit);
        default:
            return server + std::string(messages::sent_no_reply_byte) + limit +
                   std::string(messages::the_time_limit);
    }
}

}  // namespace

std::string seconds_text(std::chrono::milliseconds limit) {
    std::string text = std::to_string(limit.count() / 1000);
    if (const long long thousandths = limit.count() % 1000) {
        std::string fraction = std::to_string(1000 + thousandths).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += '.' + fraction;
    }
    return text + " s";
}

std::string failure_reason(const net::SocketException& failure, int port, net::WaitLimit limit) {
    const std::string address = std::string(messages::server_address) + ':' + std::to_string(port);
    const std::error_code& code = failure.code();
    if (net::is_time_limit(code))
        return time_limit_reason(failure.operation(), address,
                                 seconds_text(limit.value_or(std::chrono::milliseconds(0))));
    const std::string why = in_brackets(code);
    switch (failure.operation()) {
        case net::SocketOperation::create:
            return std::string(messages::no_socket) + why;
        case net::SocketOperation::connect:
            if (code == std::errc::connection_refused)
                return std::string(messages::nothing_accepts_at) + address + why;
            return std::string(messages::could_not_connect_to) + address + why;
        default:
            break;
    }
    if (!code)
        return std::string(messages::server_at) + address +
               std::string(messages::closed_the_connection);
    return std::string(messages::connection_to) + address + std::string(messages::broke) + why;
}

}  // namespace client
