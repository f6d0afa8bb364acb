#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace net {

// Where the read-ahead's bytes come from: the socket's receive calls.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // One receive of up to `length` bytes into `buffer`. Waits for the
    // first byte only when `wait`. Returns the count; 0 once the peer has
    // closed; -1 on failure, with `error` set to the system's error number
    // (error_would_block for a receive that does not wait and finds
    // nothing, error_interrupted for a wait that a signal cut short).
    virtual long long receive(char* buffer, std::size_t length, bool wait, int& error) = 0;
};

// The conversation's chunks, cut out of larger receives: a chunk is what
// one receive of at most `chunk` bytes would have returned at the moment
// it is handed out. Full chunks are the same either way; a shorter piece
// ends a chunk only where nothing more was waiting then. So every receive
// asks for as many bytes as bring what is held to a whole number of
// chunks: a receive that comes back with all it asked for leaves no short
// piece, and one that comes back short shows that nothing more waited.
// Bytes held from an earlier receive (past a reply's end) whose last piece
// is short are topped up by a receive that does not wait before that piece
// is handed out, since more may have come since.
class ReadAhead {
public:
    // The most one chunk holds: what one receive of the conversation reads.
    static constexpr std::size_t chunk = 500;
    // The most the read-ahead holds, and so the largest receive.
    static constexpr std::size_t capacity = 1'000'000;
    // What a receive asks for until set_receive_size() says otherwise.
    static constexpr std::size_t default_receive_size = 64'000;
    static_assert(capacity % chunk == 0 && default_receive_size % chunk == 0,
                  "a receive that comes back full must end where a chunk ends");

    // Why no bytes could be had.
    enum class Failure { none, closed, failed, interrupted };

    explicit ReadAhead(ByteSource& source);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // What a receive that starts from nothing held asks for, from now on:
    // `size` rounded down to whole chunks, at least one, at most capacity.
    void set_receive_size(std::size_t size);
    // Runs before each receive that may wait, and again after a signal has
    // cut such a wait short. It writes out what has come so far; it may
    // itself wait until the socket has bytes. False gives the wait up: the
    // receive then fails as interrupted.
    void set_wait_hook(std::function<bool()> hook) { wait_hook_ = std::move(hook); }

    // Every byte held and not handed out, as one run: the chunks cut from
    // its start in steps of `chunk`, each chunk's text ending at its first
    // NUL. Receives first when nothing is held, or tops up a short last
    // piece held from before. The reader may write into the bytes it takes
    // and into the one spare byte just before the run. Returns the run's
    // size; 0 when nothing could be had, and failure() tells why.
    std::size_t run(char*& start);
    // Hands out the first `count` bytes of the run: whole chunks, or all.
    void hand_out(std::size_t count) { begin_ += count; }
    // Hands out the next chunk alone: its bytes, and in `text` those up to
    // its first NUL. Returns its byte count, or 0 as run() does.
    std::size_t next_chunk(std::string_view& text);

    Failure failure() const { return failure_; }
    // The system's error number of a failed receive; 0 for a close.
    int error() const { return error_; }

private:
    std::size_t held() const { return end_ - begin_; }
    bool short_piece_held() const { return held() % chunk != 0; }
    bool have_bytes(bool short_piece);
    bool receive(bool wait);
    bool wait_for_bytes();
    void make_room();

    ByteSource& source_;
    std::function<bool()> wait_hook_;
    std::size_t receive_size_ = default_receive_size;
    // Held: [begin_, end_) of buffer_. Receives into nothing held land at
    // origin_, at least one byte in, so that there is always a spare byte
    // before the first byte not handed out.
    std::unique_ptr<char[]> buffer_;
    std::size_t origin_ = 1;
    std::size_t begin_ = 1;
    std::size_t end_ = 1;
    // A receive that does not wait met the close or a failure: it is told
    // once the bytes before it have been handed out.
    Failure pending_ = Failure::none;
    int pending_error_ = 0;
    Failure failure_ = Failure::none;
    int error_ = 0;
};

}  // namespace net
