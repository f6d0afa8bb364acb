// The Windows console's key events as what they do to the line.
#pragma once

#include "client/terminal/line_model.h"

#include <windows.h>

namespace client {

struct Typed {
    enum class Kind {
        nothing,    // a key let go, a modifier alone, a key that edits nothing
        character,  // a character to insert
        edit,
        accept,     // Enter
        complete,   // Tab
        interrupt,  // Ctrl-C
        end,        // Ctrl-D or Ctrl-Z: the end of input on an empty line, else Delete
        search,     // Ctrl-R
    };
    Kind kind = Kind::nothing;
    char32_t character = 0;  // a UTF-16 code unit for Kind::character (one half of a pair)
    Edit edit = Edit::left;
};

// What one key event does. Only a key pressed does anything; Alt with a
// letter does its edit (Alt-B, Alt-F, Alt-D) and never types the letter;
// AltGr (Ctrl and right Alt) with a character types the character, as
// keyboards that reach their @ or { through it need.
Typed typed_key(const KEY_EVENT_RECORD& key);

}  // namespace client
