// Files and their descriptors, as the client writes its output: the
// console's and the replies' files. The sockets' own part of the platform
// is in net/socket_platform.h.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <system_error>

namespace os {

// Opens the file `name` for writing as text, created or emptied; null with
// errno set when it cannot be. A name typed at the Windows console
// (`typed_at_console`) is in the console's code page and names the file of
// the characters it stands for; any other name is read as the system reads
// a narrow one (its ANSI code page). On POSIX a name is its bytes.
std::FILE* open_for_writing(const std::string& name, bool typed_at_console);

// Standard output's descriptor, the C runtime's on every platform.
constexpr int standard_output = 1;

// The file descriptor under a C stream.
int descriptor_of(std::FILE* file);

// What a descriptor writes to, as the system tells it (fstat; on Windows
// GetFileType and whether it has a console mode): the costs of a write,
// and so the best size of one, differ by kind.
enum class OutputKind { regular_file, pipe, character_device, terminal, other };
OutputKind output_kind(int fd);

// Whether a C stream holds output not yet written to its descriptor; true
// where that cannot be told cheaply, so that no needed flush is left out.
// Asked before each write of the relay, where a flush that has nothing to
// do still costs a locked call.
bool stream_holds_output(std::FILE* file);

// One write of up to `length` bytes to `fd`: the count written, or -1 with
// errno set. A descriptor opened in text mode translates line ends (Windows).
long long write_some(int fd, const char* data, std::size_t length);

// Writes all `length` bytes to `fd` (see os/write_all.h); returns the
// failure (errno's), or no error.
std::error_code write_all(int fd, const char* data, std::size_t length);

// Whether a write to `fd` can raise SIGPIPE: it is a pipe, a FIFO or a
// socket. Asked once per file, since the guard below costs three system
// calls per write, which a regular file has no need of.
bool can_break_pipe(int fd);

// write_all for such a file that is not the client's own standard output:
// a reader that has gone fails the write with the broken-pipe error
// instead of ending the process, while SIGPIPE's disposition is left as it
// is for every other write.
std::error_code write_all_to_pipe(int fd, const char* data, std::size_t length);

// A write past the file-size limit (ulimit -f) fails as a full disk does,
// instead of ending the process with SIGXFSZ.
void let_file_size_limit_fail_writes();

}  // namespace os
