#include "client/reply_relay.h"

#include "client/messages.h"
#include "net/protocol.h"
#include "net/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace client {
namespace {

constexpr char ok_first = protocol::ok.front();
constexpr char ok_last = protocol::ok.back();

bool ends_with_ok(std::string_view chunk) {
    std::size_t n = chunk.size();
    return n >= 2 && chunk[n - 2] == ok_first && chunk[n - 1] == ok_last;
}

char* first_nul(char* from, char* end) {
    // A short run, such as a round trip's "Ok", is looked at byte by byte:
    // there a call into the C library costs more than it saves.
    if (end - from < 32) {
        while (from < end && *from != '\0')
            ++from;
        return from;
    }
    void* nul = std::memchr(from, '\0', static_cast<std::size_t>(end - from));
    return nul ? static_cast<char*>(nul) : end;
}

// Full chunks from `chunk` on, wholly before `limit` (the next NUL, or the
// run's end), that neither end with "Ok" nor end in "O": while nothing
// else is being followed, each is text to write whole and changes nothing.
// Returns where the first other chunk begins.
char* skip_plain_chunks(char* chunk, const char* limit) {
    constexpr std::size_t n = net::ReadAhead::chunk;
    while (static_cast<std::size_t>(limit - chunk) >= n && chunk[n - 1] != ok_first &&
           !(chunk[n - 1] == ok_last && chunk[n - 2] == ok_first))
        chunk += n;
    return chunk;
}

// Output gathered in place, in the received bytes themselves: text that
// follows on from what is gathered costs nothing, and only text behind a
// gap (the rest of a chunk cut short by a NUL, a held-back "O") is moved up.
class Gathered {
public:
    explicit Gathered(char* run) : begin_(run), end_(run) {}
    const char* data() const { return begin_; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }

    void append(const char* from, std::size_t count) {
        if (from != end_)
            std::memmove(end_, from, count);
        end_ += count;
    }
    // The held-back "O", before the chunk at `chunk`: into the gap that it
    // left, or, when it was held from the run before, into the spare byte
    // before this run (nothing is gathered yet then).
    void put_o(const char* chunk) {
        if (end_ == chunk)
            *--begin_ = ok_first;
        else
            *end_++ = ok_first;
    }

private:
    char* begin_;
    char* end_;
};

}  // namespace

void ReplyRelay::follow_syntax_error(std::string_view chunk) {
    if (syntax_seen_ == std::string::npos)
        return;
    if (protocol::syntax_error.compare(syntax_seen_, chunk.size(), chunk) == 0)
        syntax_seen_ += chunk.size();
    else
        syntax_seen_ = std::string::npos;
}

// Straight to the stream's buffer, which writes a large piece out from
// where it lies (see FileBuffer); the destinations keep no state in the
// stream itself (a file's records its own write errors).
void ReplyRelay::write(const char* data, std::size_t count) {
    if (count == 0)
        return;
    if (skipping_) {
        skipped_ += count;
        return;
    }
    out_.rdbuf()->sputn(data, static_cast<std::streamsize>(count));
    last_written_ = data[count - 1];
}

ReplyRelay::Output ReplyRelay::step(std::string_view chunk) {
    Output out{false, 0};
    // A chunk that began with a NUL byte has no text and changes nothing.
    if (chunk.empty())
        return out;
    if (after_o_) {
        after_o_ = false;
        if (chunk.size() == 1 && chunk[0] == ok_last) {
            prompt_ = holds_back_o() ? messages::ok_prompt : messages::ok_prompt.substr(1);
            return out;
        }
        out.held_o = holds_back_o();
    }
    follow_syntax_error(chunk);

    if (ends_with_ok(chunk)) {
        out.text = chunk.size() - 2;
        prompt_ = messages::ok_prompt;
        return out;
    }
    after_o_ = chunk.back() == ok_first;
    out.text = chunk.size() - (after_o_ && holds_back_o());
    if (chunk == protocol::syntax_error || syntax_seen_ == protocol::syntax_error.size())
        prompt_ = messages::syntax_error_prompt;
    return out;
}

// One scan over the run: the NUL search runs once to the next NUL, and
// between NULs the plain chunks are passed over by their last two bytes.
std::size_t ReplyRelay::take_run(char* run, std::size_t size) {
    char* const end = run + size;
    char* nul = first_nul(run, end);
    Gathered out(run);
    char* chunk = run;
    while (chunk < end && !finished()) {
        if (plain()) {
            char* const stop = skip_plain_chunks(chunk, nul);
            out.append(chunk, static_cast<std::size_t>(stop - chunk));
            if ((chunk = stop) == end)
                break;
        }
        char* const chunk_end =
            chunk + std::min(net::ReadAhead::chunk, static_cast<std::size_t>(end - chunk));
        const Output taken = step(
            std::string_view(chunk, static_cast<std::size_t>(std::min(nul, chunk_end) - chunk)));
        if (taken.held_o)
            out.put_o(chunk);
        out.append(chunk, taken.text);
        if (nul < chunk_end)
            nul = first_nul(chunk_end, end);
        chunk = chunk_end;
    }
    write(out.data(), out.size());
    return static_cast<std::size_t>(chunk - run);
}

void ReplyRelay::abandon() {
    if (after_o_ && holds_back_o())
        write(&ok_first, 1);
    after_o_ = false;
}

}  // namespace client
