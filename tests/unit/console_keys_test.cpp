// The Windows console's key events as the editor reads them (Windows only).
#include "support/row_names.h"
#include "terminal/console_keys_windows.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using terminal::Key;
using terminal::Typed;
using Kind = terminal::Typed::Kind;

struct Case {
    const char* label;
    WORD vk;
    wchar_t character;
    DWORD state;
    Kind kind;
    Key key;        // for Kind::key
    wchar_t typed;  // for Kind::character
};

void PrintTo(const Case& row, std::ostream* out) {
    *out << row.label;
}

class ConsoleKeys : public ::testing::TestWithParam<Case> {};

TEST_P(ConsoleKeys, AreWhatTheEditorReads) {
    const Case& c = GetParam();
    KEY_EVENT_RECORD event{};
    event.bKeyDown = TRUE;
    event.wRepeatCount = 1;
    event.wVirtualKeyCode = c.vk;
    event.uChar.UnicodeChar = c.character;
    event.dwControlKeyState = c.state;
    const Typed typed = terminal::typed_key(event);
    ASSERT_EQ(typed.kind, c.kind);
    if (c.kind == Kind::key) {
        EXPECT_EQ(typed.key, c.key);
    }
    if (c.kind == Kind::character) {
        EXPECT_EQ(typed.character, static_cast<char32_t>(c.typed));
    }
    event.bKeyDown = FALSE;
    EXPECT_EQ(terminal::typed_key(event).kind, Kind::nothing) << "a key let go is nothing";
}

const Case cases[] = {
    {"a letter", 'A', L'a', 0, Kind::character, Key::enter, L'a'},
    {"a character without a key", 0, L'\u00e9', 0, Kind::character, Key::enter, L'\u00e9'},
    {"Left", VK_LEFT, 0, ENHANCED_KEY, Kind::key, Key::left, 0},
    {"Ctrl-Left a word", VK_LEFT, 0, LEFT_CTRL_PRESSED, Kind::key, Key::word_left, 0},
    {"Alt-Right a word", VK_RIGHT, 0, LEFT_ALT_PRESSED, Kind::key, Key::word_right, 0},
    {"Alt-B", 'B', L'b', LEFT_ALT_PRESSED, Kind::key, Key::word_left, 0},
    {"Alt-D", 'D', L'd', LEFT_ALT_PRESSED, Kind::key, Key::delete_word_forward, 0},
    {"Alt and another letter types nothing", 'X', L'x', LEFT_ALT_PRESSED, Kind::nothing, Key::enter,
     0},
    {"AltGr and a character types it", 'Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED,
     Kind::character, Key::enter, L'@'},
    {"Ctrl-U", 'U', 0x15, LEFT_CTRL_PRESSED, Kind::key, Key::delete_to_start, 0},
    {"Ctrl-R", 'R', 0x12, LEFT_CTRL_PRESSED, Kind::key, Key::search_older, 0},
    {"Ctrl-A only edits", 'A', 0x01, LEFT_CTRL_PRESSED, Kind::edit, Key::enter, 0},
    {"Ctrl-C", 'C', 0x03, LEFT_CTRL_PRESSED, Kind::interrupt, Key::enter, 0},
    {"Ctrl-Z", 'Z', 0x1a, LEFT_CTRL_PRESSED, Kind::end, Key::enter, 0},
    {"Backspace", VK_BACK, L'\b', 0, Kind::key, Key::backspace, 0},
    {"Ctrl-Backspace a word", VK_BACK, 0x7f, LEFT_CTRL_PRESSED, Kind::key, Key::delete_word_back,
     0},
    {"Esc", VK_ESCAPE, 0x1b, 0, Kind::key, Key::escape, 0},
    {"Enter", VK_RETURN, L'\r', 0, Kind::key, Key::enter, 0},
    {"Tab", VK_TAB, L'\t', 0, Kind::complete, Key::enter, 0},
    {"Shift alone", VK_SHIFT, 0, SHIFT_PRESSED, Kind::nothing, Key::enter, 0},
    {"F5", VK_F5, 0, 0, Kind::nothing, Key::enter, 0},
};

INSTANTIATE_TEST_SUITE_P(Events, ConsoleKeys, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

}  // namespace
