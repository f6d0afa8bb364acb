/*
 * Turns one console key event into one Typed value and keeps no state between events. typed_key
 * drops key releases, works out the modifiers, then tries the virtual key code, the Alt bindings,
 * the control characters and plain text in that order; the first that applies decides.
 */
#include "client/terminal/console_keys_windows.h"

namespace client {
namespace {

constexpr DWORD ctrl_keys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
constexpr DWORD alt_keys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;

Typed edit(Edit e) {
    return {Typed::Kind::edit, 0, e};
}

Typed of(Typed::Kind kind) {
    return {kind, 0, Edit::left};
}

// Keys told by their virtual key code: those that bring no character, and
// Enter, Tab and Backspace, whatever character the console gives them.
bool by_virtual_key(WORD vk, bool ctrl, bool alt, Typed& typed) {
    const bool word = ctrl || alt;
    switch (vk) {
        case VK_LEFT:
            typed = edit(word ? Edit::word_left : Edit::left);
            return true;
        case VK_RIGHT:
            typed = edit(word ? Edit::word_right : Edit::right);
            return true;
        case VK_UP:
            typed = edit(Edit::older);
            return true;
        case VK_DOWN:
            typed = edit(Edit::newer);
            return true;
        case VK_HOME:
            typed = edit(Edit::home);
            return true;
        case VK_END:
            typed = edit(Edit::end);
            return true;
        case VK_DELETE:
            typed = edit(Edit::delete_forward);
            return true;
        case VK_BACK:
            typed = edit(word ? Edit::kill_alt_word_back : Edit::backspace);
            return true;
        case VK_ESCAPE:
            typed = edit(Edit::clear);
            return true;
        case VK_RETURN:
            typed = of(Typed::Kind::accept);
            return true;
        case VK_TAB:
            typed = of(alt || ctrl ? Typed::Kind::nothing : Typed::Kind::complete);
            return true;
        default:
            return false;
    }
}

// Ctrl with a letter arrives as the letter's place in the alphabet: Ctrl-C is 3, Ctrl-Z is 26
// (0x1A). edit_for_control is asked only about characters that no case here takes.
Typed by_control_character(char32_t c) {
    switch (c) {
        case 0x03:
            return of(Typed::Kind::interrupt);
        case 0x04:
        case 0x1A:
            return of(Typed::Kind::end);
        case 0x12:
            return of(Typed::Kind::search);
        case '\t':
            return of(Typed::Kind::complete);
        case '\r':
        case '\n':
            return of(Typed::Kind::accept);
        default:
            if (const std::optional<Edit> e = edit_for_control(c))
                return edit(*e);
            return of(Typed::Kind::nothing);
    }
}

}  // namespace

Typed typed_key(const KEY_EVENT_RECORD& key) {
    if (!key.bKeyDown)
        return {};
    const DWORD state = key.dwControlKeyState;
    // AltGr arrives as right Alt with left Ctrl, so that pair counts as neither modifier: an '@'
    // typed through it passes both the Alt and the control tests and comes out as a character.
    const bool alt_gr = (state & RIGHT_ALT_PRESSED) && (state & LEFT_CTRL_PRESSED);
    const bool ctrl = (state & ctrl_keys) && !alt_gr;
    const bool alt = (state & alt_keys) && !alt_gr;
    const char32_t c = key.uChar.UnicodeChar;
    Typed typed;
    // Comes before the test for zero, as arrows bring no character, and before the control
    // characters, so that Ctrl-Backspace kills a word whatever character it carries.
    if (by_virtual_key(key.wVirtualKeyCode, ctrl, alt, typed))
        return typed;
    if (c == 0)
        return {};
    if (alt) {
        if (const std::optional<Edit> e = edit_for_alt(c))
            return edit(*e);
        return {};
    }
    if (c < 0x20 || c == 0x7F)
        return by_control_character(c);
    // A character beyond 16 bits takes two events, and each half is returned by itself.
    return {Typed::Kind::character, c, Edit::left};
}

}  // namespace client
