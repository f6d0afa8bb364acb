#include "terminal/console_keys_windows.h"

namespace terminal {
namespace {

using Name = Key::Name;

constexpr DWORD ctrl_keys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
constexpr DWORD alt_keys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;

// Keys told by their virtual key code: those that bring no character, and
// Enter, Tab and Backspace, whatever character the console gives them.
std::optional<Name> named_key(WORD vk) {
    switch (vk) {
        case VK_LEFT:
            return Name::left;
        case VK_RIGHT:
            return Name::right;
        case VK_UP:
            return Name::up;
        case VK_DOWN:
            return Name::down;
        case VK_HOME:
            return Name::home;
        case VK_END:
            return Name::end;
        case VK_DELETE:
            return Name::delete_forward;
        case VK_BACK:
            return Name::backspace;
        case VK_ESCAPE:
            return Name::escape;
        case VK_RETURN:
            return Name::enter;
        case VK_TAB:
            return Name::tab;
        default:
            return std::nullopt;
    }
}

// A key of the numeric pad, which with Alt held types a character by its
// number: the digits, or with Num Lock off the keys they share (which the
// cursor block has too, as enhanced keys).
bool numeric_pad(const KEY_EVENT_RECORD& key) {
    const WORD vk = key.wVirtualKeyCode;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return true;
    if (key.dwControlKeyState & ENHANCED_KEY)
        return false;
    switch (vk) {
        case VK_INSERT:
        case VK_END:
        case VK_DOWN:
        case VK_NEXT:
        case VK_LEFT:
        case VK_CLEAR:
        case VK_RIGHT:
        case VK_HOME:
        case VK_UP:
        case VK_PRIOR:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<Key> typed_key(const KEY_EVENT_RECORD& key) {
    const char32_t c = key.uChar.UnicodeChar;
    if (!key.bKeyDown) {
        if (key.wVirtualKeyCode == VK_MENU && c != 0)
            return Key::typed(c);  // the character that Alt and the numeric pad made
        return std::nullopt;
    }
    const DWORD state = key.dwControlKeyState;
    const bool alt_gr = (state & RIGHT_ALT_PRESSED) && (state & LEFT_CTRL_PRESSED);
    const bool ctrl = (state & ctrl_keys) && !alt_gr;
    const bool alt = (state & alt_keys) && !alt_gr;
    if (alt && !ctrl && numeric_pad(key))
        return std::nullopt;
    if (const std::optional<Name> name = named_key(key.wVirtualKeyCode)) {
        if (*name == Name::enter || *name == Name::escape)
            return Key::named(*name);  // whatever else is held
        if (*name == Name::tab && (ctrl || alt))
            return std::nullopt;
        return Key::named(*name, ctrl, alt);
    }
    if (c == 0)
        return std::nullopt;
    if (alt)
        return Key::with_alt(c);
    if (c < 0x20 || c == 0x7F)
        return control_character_key(c);
    return Key::typed(c);
}

}  // namespace terminal
