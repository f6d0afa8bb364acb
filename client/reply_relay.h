#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace client {

// What a reply's destination is: the console, or a file of its own.
enum class DestinationKind { console, file };

// Writes one reply, run by run of chunks, to its destination's stream (the
// console itself, or a file) and tells when it has ended: at a chunk that
// ends with "Ok" or is "Syntax error", and also where such a marker was cut
// between two receives. The closing "Ok" is not written: it is part of the prompt.
//
// A chunk that ends in "O" may hold the first half of a closing "Ok". A
// file gets that "O" only once the next chunk shows it is text; the console
// shows it at once, so that nothing received is hidden while the server
// pauses, and when the "k" follows, the prompt is the rest: "k> ".
class ReplyRelay {
public:
    ReplyRelay(std::ostream& destination, DestinationKind kind) : out_(destination), kind_(kind) {}

    DestinationKind kind() const { return kind_; }
    // What the reply's text is written to.
    std::ostream& stream() const { return out_; }

    // The chunks of a run of received bytes, [run, run + size), as
    // net::ReadAhead::run holds them, up to the one that ends the
    // reply. What they bring is gathered in place (in the run, and in the
    // spare byte before it) and written in one piece. Returns the count of
    // bytes taken: the whole run, or up to the end of the reply's last chunk.
    std::size_t take_run(char* run, std::size_t size);
    bool finished() const { return !prompt_.empty(); }
    // What the console shows once the reply has ended: "Ok> " after "Ok"
    // ("k> " where the "O" shows already), "\nOk> " after "Syntax error";
    // empty while the reply goes on.
    std::string_view prompt() const { return prompt_; }
    // The reply was cut off: whatever was held back is written out.
    void abandon();

    // From now on the reply's text is counted instead of written: its end
    // is still found exactly where it would have been.
    void skip_rest() { skipping_ = true; }
    bool skipping() const { return skipping_; }
    // The bytes of text not written since skip_rest().
    std::uint64_t skipped() const { return skipped_; }
    // Whether what was written so far ends a row (or nothing was written).
    bool at_row_start() const { return last_written_ == '\n'; }

private:
    // What one chunk's text brings out: the "O" held back before it, or
    // not, then its first `text` bytes.
    struct Output {
        bool held_o;
        std::size_t text;
    };
    Output step(std::string_view chunk);
    void write(const char* data, std::size_t count);
    void follow_syntax_error(std::string_view chunk);
    bool plain() const { return !after_o_ && syntax_seen_ == std::string::npos; }
    bool holds_back_o() const { return kind_ == DestinationKind::file; }

    std::ostream& out_;
    const DestinationKind kind_;
    std::string_view prompt_;
    // The last chunk ended in "O": it may be the first half of the closing
    // "Ok". Only a file holds it back.
    bool after_o_ = false;
    // How much of the reply so far spells "Syntax error"; npos once it can't.
    std::size_t syntax_seen_ = 0;
    bool skipping_ = false;
    std::uint64_t skipped_ = 0;
    char last_written_ = '\n';
};

}  // namespace client
