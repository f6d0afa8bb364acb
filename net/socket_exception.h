#pragma once

#include <string>

namespace net {

// The one error type of the connection layer: a fixed English sentence,
// and the system's error number behind it (0 when there is none, as for a
// connection the peer closed).
class SocketException {
public:
    explicit SocketException(std::string message, int error = 0)
        : message_(std::move(message)), error_(error) {}
    SocketException(const SocketException&) = default;
    SocketException& operator=(const SocketException&) = default;

    std::string description() const { return message_; }
    int error() const { return error_; }

private:
    std::string message_;
    int error_;
};

}  // namespace net
