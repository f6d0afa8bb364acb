#pragma once

#include "terminal/key_decoder.h"
#include "terminal/keys.h"

#include <cstddef>
#include <cwchar>
#include <deque>
#include <optional>
#include <string>

namespace terminal {

class PromptSignals;

// The keys typed at the terminal: bytes, through the key decoder, as keys
// and characters of the user's encoding, with the signals that come taken
// between two bytes, an Esc alone told after a short wait, and the
// terminal's answer to where the cursor stands picked out from among the
// keys.
class TerminalKeys {
public:
    enum class Read { key, interrupt, stop, resume, resize, watched, ended, failure };

    explicit TerminalKeys(int terminal) : terminal_(terminal) {}

    // Reads until a key is whole, or a signal, `watched` (-1: none) or the
    // terminal tells something else. Ctrl-C drops what was typed before
    // it, a key begun too (an Esc held for the key after it), and nothing
    // typed after it: a byte read while it was being taken is the first of
    // the next line.
    Read next(PromptSignals& signals, int watched, Key& key);
    // Whether a key can be had without waiting.
    bool waiting() const { return !keys_.empty() || !unread_.empty(); }

    struct Position {
        std::size_t row, column;  // from 0
    };
    // Asks the terminal where its cursor stands (writing to `out`) and
    // waits a short while for the answer; keys typed meanwhile stay, in
    // their order, for next(). None where no answer came: a terminal that
    // gave none is not asked again.
    std::optional<Position> ask_position(PromptSignals& signals, int out);

private:
    void decode_unread();
    void take_character(unsigned char byte);
    bool read_more(PromptSignals& signals);
    std::optional<Position> take_position();
    void drop_typed();

    int terminal_;
    KeyDecoder decoder_;
    std::string unread_;    // bytes read, not decoded yet
    std::deque<Key> keys_;  // keys decoded, not read yet
    std::mbstate_t shift_state_{};
    bool in_character_ = false;  // the bytes of a character begun are in shift_state_
    std::optional<Read> told_;   // a signal that came while an answer was awaited
    bool answers_ = true;        // the terminal answers where its cursor is
};

}  // namespace terminal
