#pragma once

#include "net/wake_up.h"

#include <cstddef>
#include <memory>
#include <system_error>

namespace net {

enum class Wait { no, yes };

// Where a reply's bytes come from: the connection (net::ClientSocket), as
// the relay receives from it and waits on it.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // One receive of up to `length` bytes into `buffer`, waiting for the
    // first one when `wait` says so. Returns the count; 0 once the peer has
    // closed; -1 on failure, with `error` set (operation_would_block for a
    // receive that does not wait and finds nothing, interrupted for a wait
    // that a signal cut short).
    virtual long long receive(char* buffer, std::size_t length, Wait wait,
                              std::error_code& error) = 0;
    // Waits until a receive would not wait, or `wake_up` (null: none) is
    // signalled, or `limit` has passed (see wait_for).
    virtual Waited wait(const WakeUp* wake_up, WaitLimit limit) = 0;
};

// The conversation's chunks, cut out of larger receives: a chunk is what
// one receive of at most `chunk` bytes would have returned at the moment
// it is handed out. Full chunks are the same either way; a shorter piece
// ends a chunk only where nothing more was waiting then. So every receive
// asks for as many bytes as bring what is held to a whole number of
// chunks: a receive that comes back with all it asked for leaves no short
// piece, and one that comes back short shows that nothing more waited.
// Bytes held since before the last hand-out whose last piece is short are
// topped up by a receive that does not wait before that piece is handed
// out, since more may have come since.
//
// A plain object that the relay drives: it receives when told, holds what
// came, and hands it out in runs of chunks.
class ReadAhead {
public:
    // The most one chunk holds: what one receive of the conversation reads.
    static constexpr std::size_t chunk = 500;
    // The most the read-ahead holds, and so the largest receive.
    static constexpr std::size_t capacity = 1'048'500;
    // What a receive asks for until set_receive_size() says otherwise.
    static constexpr std::size_t default_receive_size = 64'000;
    static_assert(capacity % chunk == 0 && default_receive_size % chunk == 0,
                  "a receive that comes back full must end where a chunk ends");

    // What a receive did.
    enum class Received { bytes, none_waiting, interrupted, closed, failed };

    ReadAhead();
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // What a receive that starts from nothing held asks for, from now on:
    // `size` rounded down to whole chunks, at least one, at most capacity.
    void set_receive_size(std::size_t size);

    // One receive from `source` after what is held. A close or a failure
    // that a top-up met is told here first, once what came before it has
    // been handed out. Interrupted: a signal cut the wait short.
    Received receive(ByteSource& source, Wait wait);
    // Before bytes held since the last hand-out are handed out again: when
    // their last piece is short, a receive that does not wait adds what has
    // come since, as a 500-byte receive made now would find it.
    void top_up(ByteSource& source);

    // Every byte held and not handed out, as one run: the chunks cut from
    // its start in steps of `chunk`, each chunk's text ending at its first
    // NUL. The reader may write into the bytes it takes and into the one
    // spare byte just before the run.
    char* run() { return buffer_ ? buffer_.get() + begin_ : nullptr; }
    std::size_t held() const { return end_ - begin_; }
    // Hands out the first `count` bytes of the run: whole chunks, or all.
    void hand_out(std::size_t count);

    // Why the last receive that failed failed; no error for a close.
    const std::error_code& error() const { return error_; }

private:
    Received receive_once(ByteSource& source, Wait wait);
    void make_room();

    std::size_t receive_size_ = default_receive_size;
    // Held: [begin_, end_) of buffer_. Receives into nothing held land at
    // origin_, at least one byte in, so that there is always a spare byte
    // before the first byte not handed out.
    std::unique_ptr<char[]> buffer_;
    std::size_t origin_ = 1;
    std::size_t begin_ = 1;
    std::size_t end_ = 1;
    // Whether the short piece held came with the last receive: nothing has
    // been handed out since, and a receive made now would find no other.
    bool fresh_ = false;
    // A top-up met the close or a failure: it is told by the next receive.
    Received pending_ = Received::bytes;
    std::error_code pending_error_;
    std::error_code error_;
};

}  // namespace net
