// The sockets as each platform has them (the build picks the source that
// implements these for its platform). The client, the demo server and the
// bench server use these names and include no socket header of their own;
// only the tests' fake peers and the bench's baseline probe, POSIX tools
// that need calls beyond these, use the system's headers directly.
#pragma once

#ifdef _WIN32
#include <winsock.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#include <cerrno>
#endif

#include "os/owned.h"

#include <cstddef>
#include <system_error>

namespace net {

#ifdef _WIN32
using socket_handle = SOCKET;
constexpr socket_handle invalid_socket = INVALID_SOCKET;
// What the address conversion sets errno to for a family it does not take.
constexpr int error_family_unsupported = WSAEAFNOSUPPORT;
using transfer_size = int;
using socket_length = int;
#else
using socket_handle = int;
constexpr socket_handle invalid_socket = -1;
constexpr int error_family_unsupported = EAFNOSUPPORT;
using transfer_size = ssize_t;
using socket_length = socklen_t;
#endif

// Closes a valid handle; the name is the Winsock one on every platform.
int closesocket(socket_handle handle);

// The owner of one socket.
struct SocketClosing {
    using handle = socket_handle;
    static constexpr handle invalid() { return invalid_socket; }
    static void close(handle h) { closesocket(h); }
};
using OwnedSocket = os::Owned<SocketClosing>;

// A socket call's error number as an error: errno's on POSIX, Winsock's
// own on Windows (see os/error_text.h). Those with a portable meaning
// compare equal to it: std::errc::interrupted, connection_refused...
std::error_code socket_error(int number);
// The error of the socket call that failed last on this thread.
std::error_code last_socket_error();

// One send of up to `length` bytes that never raises SIGPIPE, whether or
// not the peer is still there. Returns the count sent or -1.
transfer_size send_some(socket_handle handle, const char* data, std::size_t length);

// Sends all `length` bytes (see os/write_all.h); returns the failure, or
// no error.
std::error_code send_all(socket_handle handle, const char* data, std::size_t length);

// One receive of up to `length` bytes. Waits only when `wait` is set; a
// receive that would have to wait returns -1, with the error
// std::errc::operation_would_block.
transfer_size receive_some(socket_handle handle, char* buffer, std::size_t length, bool wait);

// Per-socket settings a new socket needs on this platform. Returns 0 or -1.
int prepare_socket(socket_handle handle);

// Lets a server that is restarted at once bind its port again while the
// old connections linger. On Windows that holds anyway, and the option
// there would let a second server take a port that one listens on.
void allow_rebinding(socket_handle listener);

// A new IPv4 TCP socket, and a connection accepted from a listening one,
// that child processes do not inherit; invalid_socket on failure.
socket_handle open_private_socket();
socket_handle accept_private(socket_handle listener);

}  // namespace net
