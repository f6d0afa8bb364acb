// The one table of keys, as both platforms read it: the same commands,
// with the few exceptions each platform's users expect.
#include "terminal/keys.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using terminal::Command;
using terminal::Key;
using terminal::Platform;
using Name = Key::Name;

struct Case {
    const char* label;
    Key key;
    std::optional<Command> posix, windows;
};

void PrintTo(const Case& row, std::ostream* out) {
    *out << row.label;
}

class TheKeyTable : public ::testing::TestWithParam<Case> {};

TEST_P(TheKeyTable, GivesEachKeyItsCommand) {
    const Case& c = GetParam();
    EXPECT_EQ(terminal::command_for(c.key, Platform::posix), c.posix);
    EXPECT_EQ(terminal::command_for(c.key, Platform::windows), c.windows);
}

const Case cases[] = {
    {"a character is typed", Key::typed(U'\u00e9'), Command::insert, Command::insert},
    {"Enter", Key::named(Name::enter), Command::accept, Command::accept},
    {"Tab", Key::named(Name::tab), Command::complete, Command::complete},
    {"Ctrl-A", Key::with_ctrl(U'a'), Command::home, Command::home},
    {"Ctrl-Left", Key::named(Name::left, true), Command::word_left, Command::word_left},
    {"Alt-Left", Key::named(Name::left, false, true), Command::word_left, Command::word_left},
    {"Alt-B in either case", Key::with_alt(U'B'), Command::word_left, Command::word_left},
    {"Ctrl-W back to a blank", Key::with_ctrl(U'w'), Command::kill_blank_back,
     Command::kill_blank_back},
    {"Alt-Backspace back to a word's start", Key::named(Name::backspace, false, true),
     Command::kill_word_back, Command::kill_word_back},
    {"Ctrl-H is Backspace", Key::with_ctrl(U'h'), Command::backspace, Command::backspace},
    {"Ctrl-Y", Key::with_ctrl(U'y'), Command::yank, Command::yank},
    {"Ctrl-T", Key::with_ctrl(U't'), Command::transpose, Command::transpose},
    {"Ctrl-_", Key::with_ctrl(U'_'), Command::undo, Command::undo},
    {"Ctrl-L", Key::with_ctrl(U'l'), Command::clear_screen, Command::clear_screen},
    {"Ctrl-R", Key::with_ctrl(U'r'), Command::search_older, Command::search_older},
    {"Ctrl-D", Key::with_ctrl(U'd'), Command::delete_or_end, Command::delete_or_end},
    {"Ctrl-Z: job control on POSIX, the end of input at the console", Key::with_ctrl(U'z'),
     std::nullopt, Command::delete_or_end},
    {"a lone Esc clears the line at the console only", Key::named(Name::escape), std::nullopt,
     Command::clear_line},
    {"Alt and a letter not bound does nothing", Key::with_alt(U'x'), std::nullopt, std::nullopt},
    {"Ctrl-Delete is not bound", Key::named(Name::delete_forward, true), std::nullopt,
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Keys, TheKeyTable, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

TEST(Keys, CtrlXThenCtrlUUndoes) {
    EXPECT_EQ(terminal::command_for(Key::with_ctrl(U'x'), Platform::posix), Command::ctrl_x);
    EXPECT_EQ(terminal::command_after_ctrl_x(Key::with_ctrl(U'u')), Command::undo);
    EXPECT_EQ(terminal::command_after_ctrl_x(Key::typed(U'u')), std::nullopt);
}

TEST(Keys, ControlCharactersAreTheirKeys) {
    EXPECT_TRUE(terminal::control_character_key(0x01) == Key::with_ctrl(U'a'));
    EXPECT_TRUE(terminal::control_character_key(0x1f) == Key::with_ctrl(U'_'));
    EXPECT_TRUE(terminal::control_character_key(0x00) == Key::with_ctrl(U'@'));
    EXPECT_TRUE(terminal::control_character_key(0x7f) == Key::named(Name::backspace));
    EXPECT_TRUE(terminal::control_character_key(0x08) == Key::named(Name::backspace));
    EXPECT_TRUE(terminal::control_character_key('\r') == Key::named(Name::enter));
    EXPECT_TRUE(terminal::control_character_key('\n') == Key::named(Name::enter));
    EXPECT_TRUE(terminal::control_character_key('\t') == Key::named(Name::tab));
    EXPECT_TRUE(terminal::control_character_key(0x1b) == Key::named(Name::escape));
}

}  // namespace
