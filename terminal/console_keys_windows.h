// The Windows console's key events as the keys both line editors know.
#pragma once

#include "terminal/key_decoder.h"
#include "terminal/line_model.h"

#include <windows.h>

namespace terminal {

struct Typed {
    enum class Kind {
        nothing,    // a key let go, a modifier alone, a key that does nothing here
        character,  // a character to insert
        key,        // a key of the neutral set
        edit,       // a key that only edits (Ctrl-A, Ctrl-E...)
        complete,   // Tab
        interrupt,  // Ctrl-C
        end,        // Ctrl-D or Ctrl-Z: the end of input on an empty line, else Delete
    };
    Kind kind = Kind::nothing;
    char32_t character = 0;  // a UTF-16 code unit (one half of a pair, maybe)
    Key key = Key::enter;
    Edit edit = Edit::left;
};

// What one key event is. Only a key pressed is anything; Alt with a letter
// is its key (Alt-B, Alt-F, Alt-D) and never types the letter; AltGr (Ctrl
// and right Alt) with a character types the character, as keyboards that
// reach their @ or { through it need.
Typed typed_key(const KEY_EVENT_RECORD& key);

}  // namespace terminal
