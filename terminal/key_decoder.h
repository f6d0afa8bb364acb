#pragma once

#include "terminal/keys.h"

#include <string>
#include <vector>

namespace terminal {

// What the bytes typed at a terminal bring: a byte of text (a character's
// bytes, in the user's encoding, come one by one), or a key.
struct TypedInput {
    bool is_text;
    unsigned char byte;  // for text
    Key key;             // else

    static TypedInput text(unsigned char byte) { return {true, byte, {}}; }
    static TypedInput of(Key key) { return {false, 0, key}; }
};

// Turns the bytes typed at a terminal into keys: a control character is
// its key (Ctrl-A, Backspace, Enter...), a known escape sequence its key
// (the arrows, Home, End and Delete in their common variants, each with
// Ctrl or Alt), Esc and a printable character Alt and that character, and
// a sequence the decoder does not know nothing at all, so that no key
// ever puts escape bytes into a command. Esc before anything else (Enter,
// another control key) is Esc, then that key; an Esc that nothing follows
// is Esc once the caller's wait for more is over (time_out).
class KeyDecoder {
public:
    // Takes one byte and appends whatever is now complete.
    void feed(unsigned char byte, std::vector<TypedInput>& out);
    // Whether a sequence has begun that more bytes may complete.
    bool waiting() const { return !sequence_.empty(); }
    // No more came in time: a lone Esc is Esc, a sequence cut short is
    // dropped.
    void time_out(std::vector<TypedInput>& out);
    // Forgets a sequence begun: what was typed before a Ctrl-C is dropped.
    void reset();

private:
    void finish_sequence(std::vector<TypedInput>& out);

    std::string sequence_;   // an escape sequence begun, not yet complete
    bool overlong_ = false;  // longer than any key: only its end is awaited
};

}  // namespace terminal
