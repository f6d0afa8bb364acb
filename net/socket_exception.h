#pragma once

#include <string>
#include <system_error>

namespace net {

// What a connection was doing when it failed.
enum class SocketOperation { none, create, connect, send, receive };

// The one error type of the connection layer: a fixed English sentence,
// the operation that failed, and the system's error behind it (none, as
// for a connection the peer closed).
class SocketException {
public:
    explicit SocketException(std::string message, SocketOperation operation = SocketOperation::none,
                             std::error_code code = {})
        : message_(std::move(message)), operation_(operation), code_(code) {}
    SocketException(const SocketException&) = default;
    SocketException& operator=(const SocketException&) = default;

    std::string description() const { return message_; }
    SocketOperation operation() const { return operation_; }
    const std::error_code& code() const { return code_; }

private:
    std::string message_;
    SocketOperation operation_;
    std::error_code code_;
};

}  // namespace net
