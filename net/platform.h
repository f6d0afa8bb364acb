// The one place that knows which platform we are on. The client, the demo
// server and the bench server use these names and include no socket header
// of their own; only the tests' fake peers and the bench's baseline probe,
// which are POSIX tools and need calls beyond these, use the system's
// headers directly.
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

#include <cstddef>
#include <cstdio>

namespace net {

#ifdef _WIN32
using socket_handle = SOCKET;
constexpr socket_handle invalid_socket = INVALID_SOCKET;
// Winsock reports its errors through its own last-error value, not errno.
constexpr int error_family_unsupported = WSAEAFNOSUPPORT;
constexpr int error_interrupted = WSAEINTR;
using transfer_size = int;
using socket_length = int;
#else
using socket_handle = int;
constexpr socket_handle invalid_socket = -1;
constexpr int error_family_unsupported = EAFNOSUPPORT;
constexpr int error_interrupted = EINTR;
using transfer_size = ssize_t;
using socket_length = socklen_t;
#endif

// Closes a valid handle; the name is the Winsock one on every platform.
int closesocket(socket_handle handle);

// The error number of the socket call that failed last on this thread.
int last_socket_error();

// One send of up to `length` bytes that never raises SIGPIPE, whether or
// not the peer is still there. Returns the count sent or -1.
transfer_size send_some(socket_handle handle, const char* data, std::size_t length);

// Sends all `length` bytes, continuing after partial and interrupted sends.
// False when the connection fails first.
bool send_all(socket_handle handle, const char* data, std::size_t length);

// One receive of up to `length` bytes. Waits only when `wait` is set; a
// receive that would have to wait returns -1 with would_block() true.
transfer_size receive_some(socket_handle handle, char* buffer, std::size_t length, bool wait);

// True when the last failed receive_some() only declined to wait.
bool would_block(int error);

// Per-socket settings a new socket needs on this platform. Returns 0 or -1.
int prepare_socket(socket_handle handle);

// A new IPv4 TCP socket, and a connection accepted from a listening one,
// that child processes do not inherit; invalid_socket on failure.
socket_handle open_private_socket();
socket_handle accept_private(socket_handle listener);

// The file descriptor under a C stream.
int descriptor_of(std::FILE* file);

// Whether a C stream holds output not yet written to its descriptor; true
// where that cannot be told cheaply, so that no needed flush is left out.
// Asked before each write of the relay, where a flush that has nothing to
// do still costs a locked call.
bool stream_holds_output(std::FILE* file);

// Writes all `length` bytes to the file descriptor `fd`, continuing after
// partial and interrupted writes. Returns 0, or the error number of the
// write that failed.
int write_all(int fd, const char* data, std::size_t length);

// Whether a write to `fd` can raise SIGPIPE: it is a pipe, a FIFO or a
// socket. Asked once per file, since the guard below costs three system
// calls per write, which a regular file has no need of.
bool can_break_pipe(int fd);

// write_all for such a file that is not the client's own standard output:
// a reader that has gone fails the write with the broken-pipe error
// instead of ending the process, while SIGPIPE's disposition is left as it
// is for every other write.
int write_all_to_pipe(int fd, const char* data, std::size_t length);

// Whether standard input and output are both a terminal: a person types
// the lines and sees the replies, and the line editor runs. How many
// columns the terminal has (80 when that cannot be told).
bool console_is_interactive();
int terminal_columns();

// Points any closed standard stream at the null device, so that no socket
// opened later takes its place (a closed input then reads as its end).
void open_missing_standard_streams();

// A write past the file-size limit (ulimit -f) fails as a full disk does,
// instead of ending the process with SIGXFSZ.
void let_file_size_limit_fail_writes();

}  // namespace net
