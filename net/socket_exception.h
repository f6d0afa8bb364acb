#pragma once

#include <string>

namespace net {

// The one error type of the connection layer: a fixed English sentence.
class SocketException {
public:
    explicit SocketException(std::string message) : message_(std::move(message)) {}
    SocketException(const SocketException&) = default;

    std::string description() const { return message_; }

private:
    std::string message_;
};

}  // namespace net
