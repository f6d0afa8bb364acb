// The line being edited, without a console: what each key does to the
// characters and the cursor, and the walk through the history.
#include "terminal/line_model.h"
#include "support/row_names.h"
#include "terminal/cell_width.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using terminal::Edit;
using terminal::LineModel;

// One thing typed: text, or a key's edit.
struct Step {
    Step(const char32_t* text) : text(text) {}
    Step(Edit edit) : edit(edit), is_edit(true) {}
    std::u32string text;
    Edit edit = Edit::left;
    bool is_edit = false;
};

struct Case {
    const char* label;
    std::vector<Step> steps;
    std::u32string text;  // the line after them
    std::size_t cursor;   // in characters
};

LineModel after(const std::vector<Step>& steps) {
    LineModel line;
    for (const Step& step : steps) {
        if (step.is_edit)
            line.apply(step.edit);
        else
            line.insert(step.text);
    }
    return line;
}

void PrintTo(const Case& row, std::ostream* out) {
    *out << row.label;
}

class Editing : public ::testing::TestWithParam<Case> {};

TEST_P(Editing, LeavesTheLineAndCursorAsAConsoleDoes) {
    const LineModel line = after(GetParam().steps);
    EXPECT_TRUE(line.text() == GetParam().text) << "the line differs";
    EXPECT_EQ(line.cursor(), GetParam().cursor);
}

const Case editing_cases[] = {
    {"text goes in at the cursor", {U"held", Edit::left, Edit::left, U"XY"}, U"heXYld", 4},
    {"left stops at the start", {U"ab", Edit::left, Edit::left, Edit::left, U"X"}, U"Xab", 1},
    {"right stops at the end",
     {U"ab", Edit::home, Edit::right, Edit::right, Edit::right, U"X"},
     U"abX",
     3},
    {"home and end", {U"mid", Edit::home, U"<", Edit::end, U">"}, U"<mid>", 5},
    {"backspace takes the character before", {U"abc", Edit::left, Edit::backspace}, U"ac", 1},
    {"backspace at the start does nothing", {U"abc", Edit::home, Edit::backspace}, U"abc", 0},
    {"delete takes the character under the cursor",
     {U"abc", Edit::home, Edit::delete_forward},
     U"bc",
     0},
    {"delete at the end does nothing", {U"abc", Edit::delete_forward}, U"abc", 3},
    {"Ctrl-U kills back to the start",
     {U"one two", Edit::left, Edit::left, Edit::left, Edit::kill_to_start},
     U"two",
     0},
    {"Ctrl-K kills to the end", {U"one two", Edit::word_left, Edit::kill_to_end}, U"one ", 4},
    {"Ctrl-W kills back to a blank", {U"cp a/b.txt", Edit::kill_word_back}, U"cp ", 3},
    {"Ctrl-W takes the blanks before the word too", {U"ab cd  ", Edit::kill_word_back}, U"ab ", 3},
    {"Alt-D kills to the word's end",
     {U"one two three", Edit::home, Edit::word_right, Edit::kill_word_forward},
     U"one three",
     3},
    {"word left over blanks and punctuation",
     {U"read 0x10,  20", Edit::word_left, Edit::word_left, U"|"},
     U"read |0x10,  20",
     6},
    {"word right to the word's end",
     {U"one two three", Edit::home, Edit::word_right, Edit::word_right, U"|"},
     U"one two| three",
     8},
    {"Esc clears the whole line", {U"abc def", Edit::left, Edit::clear, U"x"}, U"x", 1},
    {"a wide character is one",
     {U"\u65e5\u672c\u8a9e", Edit::left, Edit::backspace},
     U"\u65e5\u8a9e",
     1},
    {"a character beyond the BMP is one", {U"a\U0001F600b", Edit::left, Edit::backspace}, U"ab", 1},
    {"a word beyond ASCII",
     {U"say caf\u00e9 now", Edit::word_left, Edit::word_left, Edit::kill_word_forward},
     U"say  now",
     4},
    {"control characters never enter", {U"a\tb\x1b[Dc\x7f"}, U"ab[Dc", 5},
};

INSTANTIATE_TEST_SUITE_P(Keys, Editing, ::testing::ValuesIn(editing_cases),
                         testing_support::row_name<Case>);

TEST(LineModel, CellsCountWideCharactersTwiceAndMarksNever) {
    LineModel line;
    line.insert(U"a\u65e5e\u0301");  // a, a wide one, e and a combining acute
    EXPECT_EQ(line.cells(), 4u);
    line.apply(Edit::left);
    line.apply(Edit::left);
    EXPECT_EQ(line.cells_before_cursor(), 3u);
    EXPECT_EQ(terminal::cell_width(U'\U0001F600'), 2);
    EXPECT_EQ(terminal::cell_width(U'\u200b'), 0);
    EXPECT_EQ(terminal::cell_width(U'\u00e9'), 1);
}

TEST(LineModel, TheHistoryIsWalkedAndTheNewLineComesBack) {
    LineModel line;
    line.add_to_history(U"first");
    line.add_to_history(U"second");
    line.insert(U"draft");
    line.apply(Edit::older);
    EXPECT_TRUE(line.text() == U"second");
    line.apply(Edit::older);
    line.apply(Edit::older);  // stops at the oldest
    EXPECT_TRUE(line.text() == U"first");
    line.insert(U"!");  // a recalled line can be edited
    EXPECT_TRUE(line.text() == U"first!");
    line.apply(Edit::newer);
    line.apply(Edit::newer);
    EXPECT_TRUE(line.text() == U"draft");
    EXPECT_EQ(line.cursor(), 5u);
    line.apply(Edit::newer);  // nothing newer than the new line
    EXPECT_TRUE(line.text() == U"draft");
}

TEST(LineModel, AnAcceptedLineIsRememberedOnceAndANewLineBegins) {
    LineModel line;
    line.insert(U"radix 16");
    EXPECT_TRUE(line.accept() == U"radix 16");
    EXPECT_TRUE(line.text().empty());
    line.insert(U"radix 16");
    line.accept();  // a repeat is not kept twice
    line.accept();  // nor is an empty line
    EXPECT_EQ(line.history().size(), 1u);
    line.insert(U"half");
    line.drop();
    EXPECT_TRUE(line.text().empty());
    line.apply(Edit::older);
    EXPECT_TRUE(line.text() == U"radix 16");
}

TEST(LineModel, AHistoryLineComesBackAsTextAlone) {
    LineModel line;
    line.add_to_history(U"red\x1b[31m\r\a!");
    line.apply(Edit::older);
    EXPECT_TRUE(line.text() == U"red[31m!") << "no control character to steer the console";
}

TEST(LineModel, TheHistoryKeepsItsNewestLines) {
    LineModel line;
    for (std::size_t i = 0; i <= LineModel::history_limit; ++i)
        line.add_to_history(std::u32string(1, static_cast<char32_t>(U'a' + i % 2)) +
                            std::u32string(i / 2 + 1, U'x'));
    EXPECT_EQ(line.history().size(), LineModel::history_limit);
    EXPECT_TRUE(line.history().front() == U"bx");
}

TEST(LineModel, KeysMapToTheirEdits) {
    using terminal::edit_for;
    using terminal::edit_for_control;
    using terminal::Key;
    EXPECT_EQ(edit_for(Key::word_left), Edit::word_left);
    EXPECT_EQ(edit_for(Key::up), Edit::older);
    EXPECT_EQ(edit_for(Key::delete_to_start), Edit::kill_to_start);
    EXPECT_EQ(edit_for(Key::delete_to_end), Edit::kill_to_end);
    EXPECT_EQ(edit_for(Key::delete_word_back), Edit::kill_word_back);
    EXPECT_EQ(edit_for(Key::delete_word_forward), Edit::kill_word_forward);
    EXPECT_EQ(edit_for(Key::escape), Edit::clear) << "as at the Windows console";
    EXPECT_FALSE(edit_for(Key::search_older).has_value()) << "the search's";
    EXPECT_FALSE(edit_for(Key::enter).has_value());
    EXPECT_EQ(edit_for_control(0x01), Edit::home);
    EXPECT_EQ(edit_for_control(0x05), Edit::end);
    EXPECT_FALSE(edit_for_control(0x15).has_value()) << "a key of the neutral set";
}

}  // namespace
