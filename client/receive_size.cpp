#include "client/receive_size.h"

#include "net/read_ahead.h"

namespace client {
namespace {

// Into a regular file the page cache's write costs most, and less per
// byte the larger the write: the largest whole chunks in a mebibyte.
// Through a pipe a write that the pipe's buffer holds whole; at a
// terminal a shorter one, since a long copy out of the socket holds its
// lock while the sender's segments queue up behind it. Into the null
// device only the socket's copy costs.
constexpr std::size_t to_regular_file = 1'048'500;
constexpr std::size_t to_pipe = 64'000;
constexpr std::size_t to_character_device = 64'000;
constexpr std::size_t to_terminal = 16'000;
constexpr std::size_t to_other = 64'000;

constexpr bool whole_chunks(std::size_t size) {
    return size % net::ReadAhead::chunk == 0 && size <= net::ReadAhead::capacity;
}
static_assert(whole_chunks(to_regular_file) && whole_chunks(to_pipe) &&
                  whole_chunks(to_character_device) && whole_chunks(to_terminal) &&
                  whole_chunks(to_other),
              "a receive that comes back full must end where a chunk ends, in the read-ahead");

}  // namespace

std::size_t receive_size_for(os::OutputKind output) {
    switch (output) {
        case os::OutputKind::regular_file:
            return to_regular_file;
        case os::OutputKind::pipe:
            return to_pipe;
        case os::OutputKind::character_device:
            return to_character_device;
        case os::OutputKind::terminal:
            return to_terminal;
        case os::OutputKind::other:
            break;
    }
    return to_other;
}

}  // namespace client
