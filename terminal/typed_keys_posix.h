#pragma once

#include "terminal/key_decoder.h"

#include <cwchar>
#include <string>

namespace terminal {

class PromptSignals;

// The keys typed at the terminal, as the line editor reads them: bytes,
// through the key decoder, into characters of the user's encoding, with
// the signals that come taken between two bytes.
class TypedKeys {
public:
    enum class Read { character, interrupt, resume, resize, end, failure };

    explicit TypedKeys(int terminal) : terminal_(terminal) {}

    // Reads until a character is whole, or a signal or the terminal tells
    // something else. Ctrl-C drops what was typed before it, a key begun
    // too (an Escape held for the key after it), and nothing typed after
    // it: a byte read while it was being taken is the first of the next
    // line.
    Read next(PromptSignals& signals, wchar_t& character);

private:
    bool decode(wchar_t& character);
    void drop_typed();

    int terminal_;
    KeyDecoder keys_;
    std::string decoded_;  // bytes the key decoder has passed on, not yet read
    std::mbstate_t shift_state_{};
    bool in_character_ = false;  // the bytes of a character begun are in shift_state_
};

}  // namespace terminal
