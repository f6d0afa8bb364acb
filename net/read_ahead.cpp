#include "net/read_ahead.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace net {
namespace {

// Receives land at a cache line's start, with the spare byte just before
// it: the system's copy into the buffer, the NUL search and the write out
// of it all run on aligned bytes (bench.md has the figures).
constexpr std::size_t alignment = 64;

}  // namespace

ReadAhead::ReadAhead() = default;

ReadAhead::~ReadAhead() = default;

void ReadAhead::set_receive_size(std::size_t size) {
    receive_size_ = std::clamp(size / chunk * chunk, chunk, capacity);
}

void ReadAhead::hand_out(std::size_t count) {
    begin_ += count;
    if (count > 0)
        fresh_ = false;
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

ReadAhead::Received ReadAhead::receive(ByteSource& source, Wait wait) {
    if (pending_ != Received::bytes) {
        error_ = std::exchange(pending_error_, {});
        return std::exchange(pending_, Received::bytes);
    }
    return receive_once(source, wait);
}

void ReadAhead::top_up(ByteSource& source) {
    if (held() % chunk == 0 || fresh_ || pending_ != Received::bytes)
        return;
    const Received got = receive_once(source, Wait::no);
    if (got == Received::closed || got == Received::failed) {
        pending_ = got;
        pending_error_ = std::exchange(error_, {});
    }
}

// Asks for what brings the bytes held to a whole number of chunks
// (receive_size_ of them from nothing). A receive that does not wait is
// made again when a signal cut it short.
ReadAhead::Received ReadAhead::receive_once(ByteSource& source, Wait wait) {
    make_room();
    const std::size_t used = held();
    const std::size_t ask =
        (used + std::min(receive_size_, capacity - used)) / chunk * chunk - used;
    for (;;) {
        std::error_code error;
        const long long n = source.receive(buffer_.get() + end_, ask, wait, error);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            fresh_ = true;
            return Received::bytes;
        }
        if (n == 0) {
            error_.clear();
            return Received::closed;
        }
        if (error == std::errc::interrupted && wait == Wait::no)
            continue;
        if (error == std::errc::interrupted)
            return Received::interrupted;
        if (wait == Wait::no && error == std::errc::operation_would_block)
            return Received::none_waiting;
        error_ = error;
        return Received::failed;
    }
}

}  // namespace net
