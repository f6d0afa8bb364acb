#include "terminal/console_keys_windows.h"

namespace terminal {
namespace {

constexpr DWORD ctrl_keys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
constexpr DWORD alt_keys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;

Typed of(Key key) {
    Typed typed;
    typed.kind = Typed::Kind::key;
    typed.key = key;
    return typed;
}

Typed of(Typed::Kind kind) {
    Typed typed;
    typed.kind = kind;
    return typed;
}

// Keys told by their virtual key code: those that bring no character, and
// Enter, Tab and Backspace, whatever character the console gives them.
bool by_virtual_key(WORD vk, bool ctrl, bool alt, Typed& typed) {
    const bool word = ctrl || alt;
    switch (vk) {
        case VK_LEFT:
            typed = of(word ? Key::word_left : Key::left);
            return true;
        case VK_RIGHT:
            typed = of(word ? Key::word_right : Key::right);
            return true;
        case VK_UP:
            typed = of(Key::up);
            return true;
        case VK_DOWN:
            typed = of(Key::down);
            return true;
        case VK_HOME:
            typed = of(Key::home);
            return true;
        case VK_END:
            typed = of(Key::end);
            return true;
        case VK_DELETE:
            typed = of(Key::delete_forward);
            return true;
        case VK_BACK:
            typed = of(word ? Key::delete_word_back : Key::backspace);
            return true;
        case VK_ESCAPE:
            typed = of(Key::escape);
            return true;
        case VK_RETURN:
            typed = of(Key::enter);
            return true;
        case VK_TAB:
            typed = of(word ? Typed::Kind::nothing : Typed::Kind::complete);
            return true;
        default:
            return false;
    }
}

// Alt and a letter, as the shells' consoles have them.
Typed with_alt(char32_t c) {
    Key key;
    return alt_key(c, key) ? of(key) : Typed{};
}

Typed by_control_character(char32_t c) {
    switch (c) {
        case 0x03:
            return of(Typed::Kind::interrupt);
        case 0x04:
        case 0x1A:
            return of(Typed::Kind::end);
        case '\t':
            return of(Typed::Kind::complete);
        default:
            break;
    }
    Key key;
    if (control_key(c, key))
        return of(key);
    Typed typed;
    if (const std::optional<Edit> edit = edit_for_control(c)) {
        typed.kind = Typed::Kind::edit;
        typed.edit = *edit;
    }
    return typed;
}

}  // namespace

Typed typed_key(const KEY_EVENT_RECORD& key) {
    if (!key.bKeyDown)
        return {};
    const DWORD state = key.dwControlKeyState;
    const bool alt_gr = (state & RIGHT_ALT_PRESSED) && (state & LEFT_CTRL_PRESSED);
    const bool ctrl = (state & ctrl_keys) && !alt_gr;
    const bool alt = (state & alt_keys) && !alt_gr;
    const char32_t c = key.uChar.UnicodeChar;
    Typed typed;
    if (by_virtual_key(key.wVirtualKeyCode, ctrl, alt, typed))
        return typed;
    if (c == 0)
        return {};
    if (alt)
        return with_alt(c);
    if (c < 0x20 || c == 0x7F)
        return by_control_character(c);
    typed.kind = Typed::Kind::character;
    typed.character = c;
    return typed;
}

}  // namespace terminal
