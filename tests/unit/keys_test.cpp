// The one table of keys, as both platforms read it: the same commands,
// with the few exceptions each platform's users expect.
#include "terminal/keys.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using terminal::Action;
using terminal::Command;
using terminal::Edit;
using terminal::Key;
using terminal::Platform;
using Name = Key::Name;

// One row of the table. The key is looked up once for each platform, so a key whose meaning
// differs between them needs only one row.
struct Case {
    const char* label;
    Key key;
    // No value means the key is bound to nothing there, which is different from a command that
    // does nothing.
    std::optional<Action> posix, windows;
};

// An editing key needs two parts: the command that says "edit", and which edit it is.
Action edit(Edit edit) {
    return {Command::edit, edit};
}
// For commands that stand alone. The edit is not given, so Action's own default fills it on this
// side of the comparison.
Action does(Command command) {
    return {command};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// A failing row then prints its label.
void PrintTo(const Case& row, std::ostream* out) {
    *out << row.label;
}

class TheKeyTable : public ::testing::TestWithParam<Case> {};

TEST_P(TheKeyTable, GivesEachKeyItsCommand) {
    const Case& c = GetParam();
    // The platform is an argument, not a build setting, so one run checks both columns on either
    // system.
    EXPECT_EQ(terminal::action_for(c.key, Platform::posix), c.posix);
    EXPECT_EQ(terminal::action_for(c.key, Platform::windows), c.windows);
}

const Case cases[] = {
    {"a character is typed", Key::typed(U'\u00e9'), does(Command::insert), does(Command::insert)},
    {"Enter", Key::named(Name::enter), does(Command::accept), does(Command::accept)},
    {"Tab", Key::named(Name::tab), does(Command::complete), does(Command::complete)},
    {"Ctrl-A", Key::with_ctrl(U'a'), edit(Edit::home), edit(Edit::home)},
    {"Ctrl-Left", Key::named(Name::left, true), edit(Edit::word_left), edit(Edit::word_left)},
    {"Alt-Left", Key::named(Name::left, false, true), edit(Edit::word_left), edit(Edit::word_left)},
    {"Alt-B in either case", Key::with_alt(U'B'), edit(Edit::word_left), edit(Edit::word_left)},
    {"Ctrl-W back to a blank", Key::with_ctrl(U'w'), edit(Edit::kill_blank_back),
     edit(Edit::kill_blank_back)},
    {"Alt-Backspace back to a word's start", Key::named(Name::backspace, false, true),
     edit(Edit::kill_word_back), edit(Edit::kill_word_back)},
    {"Ctrl-H is Backspace", Key::with_ctrl(U'h'), edit(Edit::backspace), edit(Edit::backspace)},
    {"Ctrl-Y", Key::with_ctrl(U'y'), edit(Edit::yank), edit(Edit::yank)},
    {"Ctrl-T", Key::with_ctrl(U't'), edit(Edit::transpose), edit(Edit::transpose)},
    {"Ctrl-_", Key::with_ctrl(U'_'), edit(Edit::undo), edit(Edit::undo)},
    {"Ctrl-L", Key::with_ctrl(U'l'), does(Command::clear_screen), does(Command::clear_screen)},
    {"Ctrl-R", Key::with_ctrl(U'r'), does(Command::search_older), does(Command::search_older)},
    {"Ctrl-D", Key::with_ctrl(U'd'), does(Command::delete_or_end), does(Command::delete_or_end)},
    {"Ctrl-Z: job control on POSIX, the end of input at the console", Key::with_ctrl(U'z'),
     std::nullopt, does(Command::delete_or_end)},
    {"a lone Esc clears the line at the console only", Key::named(Name::escape), std::nullopt,
     edit(Edit::clear)},
    {"Alt and a letter not bound does nothing", Key::with_alt(U'x'), std::nullopt, std::nullopt},
    {"Ctrl-Delete is not bound", Key::named(Name::delete_forward, true), std::nullopt,
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Keys, TheKeyTable, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

// Ctrl-X is the first half of a two-key command. The main table only reports the prefix, and the
// key after it is looked up in a table of its own, where a plain "u" without Ctrl finds nothing.
TEST(Keys, CtrlXThenCtrlUUndoes) {
    EXPECT_EQ(terminal::action_for(Key::with_ctrl(U'x'), Platform::posix), does(Command::ctrl_x));
    EXPECT_EQ(terminal::action_after_ctrl_x(Key::with_ctrl(U'u')), edit(Edit::undo));
    EXPECT_EQ(terminal::action_after_ctrl_x(Key::typed(U'u')), std::nullopt);
}

// The general rule adds 0x40 to the code: 0x01 gives 0x41, the letter A, held as a small "a", and
// 0x1f gives 0x5f, "_".
TEST(Keys, ControlCharactersAreTheirKeys) {
    EXPECT_TRUE(terminal::control_character_key(0x01) == Key::with_ctrl(U'a'));
    EXPECT_TRUE(terminal::control_character_key(0x1f) == Key::with_ctrl(U'_'));
    EXPECT_TRUE(terminal::control_character_key(0x00) == Key::with_ctrl(U'@'));
    // From here on come the exceptions, codes that have a key of their own. By the rule 0x08 would
    // be Ctrl-H and 0x0a Ctrl-J, but they must come out as Backspace and Enter.
    EXPECT_TRUE(terminal::control_character_key(0x7f) == Key::named(Name::backspace));
    EXPECT_TRUE(terminal::control_character_key(0x08) == Key::named(Name::backspace));
    EXPECT_TRUE(terminal::control_character_key('\r') == Key::named(Name::enter));
    EXPECT_TRUE(terminal::control_character_key('\n') == Key::named(Name::enter));
    EXPECT_TRUE(terminal::control_character_key('\t') == Key::named(Name::tab));
    EXPECT_TRUE(terminal::control_character_key(0x1b) == Key::named(Name::escape));
}

}  // namespace
