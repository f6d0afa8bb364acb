// The Windows console's key events as the editor reads them (Windows only).
#include "support/row_names.h"
#include "terminal/console_keys_windows.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using terminal::Key;
using Name = Key::Name;

// One key press as the console reports it and the key expected from it. An empty key means that
// the press types nothing for the editor.
struct Case {
    const char* label;
    WORD vk;
    wchar_t character;
    DWORD state;
    std::optional<Key> key;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of Case;
// without it a failing row is printed as raw bytes.
void PrintTo(const Case& row, std::ostream* out) {
    *out << row.label;
}

// Fields not set here, such as the scan code, stay zero, so the rows can rely only on the virtual
// key, the character and the modifier state.
KEY_EVENT_RECORD event_of(WORD vk, wchar_t character, DWORD state, bool down) {
    KEY_EVENT_RECORD event{};
    event.bKeyDown = down;
    event.wRepeatCount = 1;
    event.wVirtualKeyCode = vk;
    event.uChar.UnicodeChar = character;
    event.dwControlKeyState = state;
    return event;
}

class ConsoleKeys : public ::testing::TestWithParam<Case> {};

TEST_P(ConsoleKeys, AreTheKeysOfTheNeutralSet) {
    const Case& c = GetParam();
    const std::optional<Key> key = terminal::typed_key(event_of(c.vk, c.character, c.state, true));
    // This has to be an ASSERT: once both sides agree on having a value, a key that is there
    // guarantees that c.key can be dereferenced below.
    ASSERT_EQ(key.has_value(), c.key.has_value());
    if (key) {
        EXPECT_TRUE(*key == *c.key);
    }
    // The row is sent again with only bKeyDown changed. Without this a key could act twice, once
    // going down and once coming up. The one release that does type something, that of Alt after a
    // numeric pad code, has its own test below.
    EXPECT_FALSE(terminal::typed_key(event_of(c.vk, c.character, c.state, false)).has_value())
        << "a key let go is nothing";
}

// Several rows differ only in the state. ENHANCED_KEY marks the arrow keys proper: with Alt held,
// an arrow that has it is a key, while VK_LEFT without it is the numeric pad's 4 and belongs to an
// Alt code. AltGr arrives as right Alt with left Ctrl, so that pair with a printable character
// must give the plain character. Ctrl with a letter brings a control code, 0x15 for U, and is
// expected back as the lower-case letter.
const Case cases[] = {
    {"a letter", 'A', L'a', 0, Key::typed(U'a')},
    {"a character without a key", 0, L'\u00e9', 0, Key::typed(U'\u00e9')},
    {"Left", VK_LEFT, 0, ENHANCED_KEY, Key::named(Name::left)},
    {"Ctrl-Left", VK_LEFT, 0, LEFT_CTRL_PRESSED | ENHANCED_KEY, Key::named(Name::left, true)},
    {"Alt-Right", VK_RIGHT, 0, LEFT_ALT_PRESSED | ENHANCED_KEY,
     Key::named(Name::right, false, true)},
    {"Alt-B", 'B', L'b', LEFT_ALT_PRESSED, Key::with_alt(U'b')},
    {"AltGr and a character types it", 'Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED,
     Key::typed(U'@')},
    {"Ctrl-U", 'U', 0x15, LEFT_CTRL_PRESSED, Key::with_ctrl(U'u')},
    {"Ctrl-C", 'C', 0x03, LEFT_CTRL_PRESSED, Key::with_ctrl(U'c')},
    {"Ctrl-Z", 'Z', 0x1a, LEFT_CTRL_PRESSED, Key::with_ctrl(U'z')},
    {"Ctrl-_", VK_OEM_MINUS, 0x1f, LEFT_CTRL_PRESSED | SHIFT_PRESSED, Key::with_ctrl(U'_')},
    {"Backspace", VK_BACK, L'\b', 0, Key::named(Name::backspace)},
    {"Ctrl-Backspace", VK_BACK, 0x7f, LEFT_CTRL_PRESSED, Key::named(Name::backspace, true)},
    {"Esc", VK_ESCAPE, 0x1b, 0, Key::named(Name::escape)},
    {"Enter", VK_RETURN, L'\r', 0, Key::named(Name::enter)},
    {"Tab", VK_TAB, L'\t', 0, Key::named(Name::tab)},
    {"Alt-Tab is the system's", VK_TAB, L'\t', LEFT_ALT_PRESSED, std::nullopt},
    {"Shift alone", VK_SHIFT, 0, SHIFT_PRESSED, std::nullopt},
    {"F5", VK_F5, 0, 0, std::nullopt},
    {"a digit of the numeric pad with Alt held", VK_NUMPAD2, 0, LEFT_ALT_PRESSED, std::nullopt},
    {"the numeric pad's Left, Num Lock off, with Alt held", VK_LEFT, 0, LEFT_ALT_PRESSED,
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Events, ConsoleKeys, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

// Alt, then 2, 3, 3 on the numeric pad, then Alt let go: the character
// (U+00E9 in code page 1252's numbers) comes with the last event.
TEST(ConsoleKeys, AltAndTheNumericPadTypeTheCharacterWhenAltIsLetGo) {
    // Alt stays down through the digits, so each of them carries LEFT_ALT_PRESSED. If one gave a
    // key of its own, the user would get it in addition to the composed character.
    const KEY_EVENT_RECORD events[] = {
        event_of(VK_MENU, 0, LEFT_ALT_PRESSED, true),
        event_of(VK_NUMPAD2, 0, LEFT_ALT_PRESSED, true),
        event_of(VK_NUMPAD2, 0, LEFT_ALT_PRESSED, false),
        event_of(VK_NUMPAD3, 0, LEFT_ALT_PRESSED, true),
        event_of(VK_NUMPAD3, 0, LEFT_ALT_PRESSED, false),
        event_of(VK_NUMPAD3, 0, LEFT_ALT_PRESSED, true),
        event_of(VK_NUMPAD3, 0, LEFT_ALT_PRESSED, false),
    };
    for (const KEY_EVENT_RECORD& event : events)
        EXPECT_FALSE(terminal::typed_key(event).has_value()) << event.wVirtualKeyCode;
    // The state is 0 because Alt is already up in its own release event; only the virtual key
    // VK_MENU and the character tell this event apart from other releases.
    const std::optional<Key> typed = terminal::typed_key(event_of(VK_MENU, L'\u00e9', 0, false));
    ASSERT_TRUE(typed.has_value());
    EXPECT_TRUE(*typed == Key::typed(U'\u00e9'));
    EXPECT_FALSE(terminal::typed_key(event_of(VK_MENU, 0, 0, false)).has_value())
        << "Alt let go alone types nothing";
}

}  // namespace
