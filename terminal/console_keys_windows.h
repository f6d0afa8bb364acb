// The Windows console's key events as the keys of the neutral set
// (keys.h).
#pragma once

#include "terminal/keys.h"

#include <windows.h>

#include <optional>

namespace terminal {

// The key one event is: a key pressed, with Ctrl or Alt as it was held
// (Alt with a letter never types the letter); AltGr (Ctrl and right Alt)
// with a character types the character, as keyboards that reach their @
// or { through it need. A character typed on the numeric pad with Alt held
// comes when Alt is let go. None for anything else: a key let go, a
// modifier alone, a key that does nothing here. A character beyond the
// BMP comes in two events, a half of its UTF-16 pair each.
std::optional<Key> typed_key(const KEY_EVENT_RECORD& key);

}  // namespace terminal
