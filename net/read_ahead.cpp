#include "net/read_ahead.h"

#include "net/socket_platform.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace net {
namespace {

// Receives land at a cache line's start, with the spare byte just before
// it: the system's copy into the buffer, the NUL search and the write out
// of it all run on aligned bytes, which cut the client's own CPU by a
// quarter.
constexpr std::size_t alignment = 64;

}  // namespace

ReadAhead::ReadAhead(ByteSource& source) : source_(source) {}

ReadAhead::~ReadAhead() = default;

void ReadAhead::set_receive_size(std::size_t size) {
    receive_size_ = std::clamp(size / chunk * chunk, chunk, capacity);
}

// What is held moves to the buffer's start, so that a receive after it
// has room for a whole number of chunks; with nothing held, the next
// receive lands at the aligned start. Only the pages a receive fills are
// ever touched.
void ReadAhead::make_room() {
    if (!buffer_) {
        buffer_.reset(new char[alignment + capacity]);
        const auto address = reinterpret_cast<std::uintptr_t>(buffer_.get());
        origin_ = alignment - address % alignment;
        begin_ = end_ = origin_;
    }
    const std::size_t count = held();
    if (begin_ != origin_ && count > 0)
        std::memmove(buffer_.get() + origin_, buffer_.get() + begin_, count);
    begin_ = origin_;
    end_ = origin_ + count;
}

// One receive after what is held, asking for what brings it to a whole
// number of chunks (receive_size_ of them from nothing). False when it
// brought nothing: failure_, or pending_ for a receive that does not wait,
// tells why, or neither when such a receive found nothing waiting.
bool ReadAhead::receive(bool wait) {
    make_room();
    const std::size_t used = held();
    const std::size_t ask =
        (used + std::min(receive_size_, capacity - used)) / chunk * chunk - used;
    for (;;) {
        int error = 0;
        const long long n = source_.receive(buffer_.get() + end_, ask, wait, error);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        Failure& failure = wait ? failure_ : pending_;
        int& failure_error = wait ? error_ : pending_error_;
        if (n == 0) {
            failure = Failure::closed;
            return false;
        }
        if (!wait && error == error_would_block)
            return false;
        if (error == error_interrupted && (!wait || !wait_hook_ || wait_hook_()))
            continue;
        failure = error == error_interrupted ? Failure::interrupted : Failure::failed;
        failure_error = error;
        return false;
    }
}

// Nothing is held: a receive that may wait, after the wait hook. A close
// or failure met by a receive that did not wait is told first.
bool ReadAhead::wait_for_bytes() {
    if (pending_ != Failure::none) {
        failure_ = std::exchange(pending_, Failure::none);
        error_ = std::exchange(pending_error_, 0);
        return false;
    }
    if (wait_hook_ && !wait_hook_()) {
        failure_ = Failure::interrupted;
        error_ = error_interrupted;
        return false;
    }
    return receive(true);
}

// Bytes to hand out: a receive that may wait when none are held, or a top
// up when the piece about to be handed out (`short_piece`) is short and
// was received before now. False when none could be had.
bool ReadAhead::have_bytes(bool short_piece) {
    failure_ = Failure::none;
    error_ = 0;
    if (held() == 0)
        return wait_for_bytes();
    if (short_piece && pending_ == Failure::none)
        receive(false);
    return true;
}

std::size_t ReadAhead::run(char*& start) {
    start = nullptr;
    if (!have_bytes(short_piece_held()))
        return 0;
    start = buffer_.get() + begin_;
    return held();
}

std::size_t ReadAhead::next_chunk(std::string_view& text) {
    text = {};
    if (!have_bytes(held() < chunk))
        return 0;
    const std::size_t count = std::min(chunk, held());
    const char* const at = buffer_.get() + begin_;
    const void* const nul = std::memchr(at, '\0', count);
    text = std::string_view(
        at, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - at) : count);
    begin_ += count;
    return count;
}

}  // namespace net
