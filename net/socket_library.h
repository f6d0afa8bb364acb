#pragma once

namespace net {

// The socket library version the client is written for: 1.1.
constexpr unsigned short socket_library_version = 0x0101;

// Platform start-up and shut-down of the socket library.
int start_socket_library(unsigned short requested, unsigned short* granted);
void stop_socket_library();

// Keeps the socket library started for as long as it lives. A start that
// fails, or that grants another version than 1.1, leaves it not ready, and
// a granted but unwanted library is shut down again at once.
class SocketLibrary {
public:
    using StartFunction = int (*)(unsigned short requested, unsigned short* granted);
    using StopFunction = void (*)();

    explicit SocketLibrary(StartFunction start = start_socket_library,
                           StopFunction stop = stop_socket_library);
    ~SocketLibrary();
    SocketLibrary(const SocketLibrary&) = delete;
    SocketLibrary& operator=(const SocketLibrary&) = delete;

    bool ready() const { return ready_; }

private:
    StopFunction stop_;
    bool ready_ = false;
};

}  // namespace net
