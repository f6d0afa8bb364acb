// The line being edited, without a console: what each key does to the
// characters and the cursor, and the walk through the history.
#include "terminal/line_model.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using terminal::Edit;
using terminal::LineModel;

// One thing typed: text, or a key's edit.
struct Step {
    // Both constructors are implicit, so that a list of steps can mix text and edits.
    Step(const char32_t* text) : text(text) {}
    Step(Edit edit) : edit(edit), is_edit(true) {}
    std::u32string text;
    Edit edit = Edit::left;
    // Says which of the two was given, since the edit has a value even in a step of text.
    bool is_edit = false;
};

struct Case {
    const char* label;
    std::vector<Step> steps;
    std::u32string text;  // the line after them
    // A combining mark counts as a character of its own here, though the cursor moves over it
    // together with the letter before it.
    std::size_t cursor;   // in characters
};

// Each step as typed: text a character at a time.
LineModel after(const std::vector<Step>& steps) {
    // Text goes through type, one character at a time, and not through insert. The rows on control
    // characters and on undoing a typed word depend on that.
    LineModel line;
    for (const Step& step : steps) {
        // A step that is an edit has empty text, so the loop after it does nothing.
        if (step.is_edit)
            line.apply(step.edit);
        for (char32_t c : step.text)
            line.type(c);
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

// Kills that follow each other are joined in the order of the text: "three" and then "two " give
// "two three", and yanking it after "one x" ends at 4 + 1 + 9 = 14. A move between two kills
// breaks the chain, so in "ab cd" only the blank killed last comes back. Ctrl-T with the cursor at
// 2 in "abcd" swaps "b" and "c" and steps on to 3. In the control character row, tab stays while
// escape, delete and return are dropped, which leaves 6 characters. Undo takes a typed word as one
// step and a kill as another.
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
    {"Ctrl-W kills back to a blank", {U"cp a/b.txt", Edit::kill_blank_back}, U"cp ", 3},
    {"Ctrl-W takes the blanks before the word too", {U"ab cd  ", Edit::kill_blank_back}, U"ab ", 3},
    {"Alt-Backspace kills back to the word's start",
     {U"cp a/b.txt", Edit::kill_word_back},
     U"cp a/b.",
     7},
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
    {"no control character is typed but a tab", {U"a\tb\x1b[Dc\x7f\r"}, U"a\tb[Dc", 6},
    {"a mark moves with its character",
     {U"ae\u0301b", Edit::left, Edit::left, U"|"},
     U"a|e\u0301b",
     2},
    {"Backspace takes a character with its mark", {U"ae\u0301", Edit::backspace}, U"a", 1},
    {"Delete takes a character with its mark",
     {U"ae\u0301b", Edit::home, Edit::right, Edit::delete_forward},
     U"ab",
     1},
    {"Ctrl-Y yanks what was killed",
     {U"one two", Edit::kill_blank_back, Edit::home, Edit::yank},
     U"twoone ",
     3},
    {"kills in a row are yanked together",
     {U"one two three", Edit::kill_blank_back, Edit::kill_blank_back, U"x", Edit::yank},
     U"one xtwo three",
     14},
    {"a kill after a move starts afresh",
     {U"ab cd", Edit::kill_blank_back, Edit::left, Edit::kill_to_end, Edit::yank},
     U"ab ",
     3},
    {"Ctrl-T swaps the characters around the cursor",
     {U"abcd", Edit::left, Edit::left, Edit::transpose},
     U"acbd",
     3},
    {"Ctrl-T at the end swaps the last two", {U"abcd", Edit::transpose}, U"abdc", 4},
    {"undo takes back a word typed", {U"one", Edit::kill_to_start, U"two", Edit::undo}, U"", 0},
    {"undo twice takes back the kill too",
     {U"one", Edit::kill_to_start, U"two", Edit::undo, Edit::undo},
     U"one",
     3},
    {"Alt-U to the word's end",
     {U"say hello", Edit::word_left, Edit::upcase_word},
     U"say HELLO",
     9},
    {"Alt-C capitalises", {U"say HELLO", Edit::home, Edit::capitalize_word}, U"Say HELLO", 3},
    {"Alt-L lowers", {U"SAY", Edit::home, Edit::downcase_word}, U"say", 3},
};

INSTANTIATE_TEST_SUITE_P(Keys, Editing, ::testing::ValuesIn(editing_cases),
                         testing_support::row_name<Case>);

TEST(LineModel, TheHistoryIsWalkedAndTheNewLineComesBack) {
    LineModel line;
    // Lines are added oldest first, so the first step back gives the one added last.
    line.add_to_history(U"first");
    line.add_to_history(U"second");
    line.insert(U"draft");
    line.apply(Edit::older);
    EXPECT_TRUE(line.text() == U"second");
    line.apply(Edit::older);
    // The second of these has nowhere to go and must leave the oldest line in place.
    line.apply(Edit::older);  // stops at the oldest
    EXPECT_TRUE(line.text() == U"first");
    // Changing a recalled line must not lose the place in the history: the two steps that follow
    // still pass "second" and reach the draft.
    line.insert(U"!");  // a recalled line can be edited
    EXPECT_TRUE(line.text() == U"first!");
    line.apply(Edit::newer);
    line.apply(Edit::newer);
    EXPECT_TRUE(line.text() == U"draft");
    // The draft comes back with the cursor at its end, after all 5 characters.
    EXPECT_EQ(line.cursor(), 5u);
    line.apply(Edit::newer);  // Down on the newest line keeps it
    EXPECT_TRUE(line.text() == U"draft");
}

TEST(LineModel, UpAndDownGoOnFromALineRecalledAt) {
    LineModel line;
    for (const char32_t* old : {U"one", U"two", U"three"})
        line.add_to_history(old);
    line.insert(U"draft");
    // The first number is the place in the history counted from the oldest, so 1 is "two". The
    // second is the cursor, left inside the line and not at its end.
    line.recall_at(1, 1);  // a search found "two"
    EXPECT_TRUE(line.text() == U"two");
    EXPECT_EQ(line.cursor(), 1u);
    line.apply(Edit::older);
    EXPECT_TRUE(line.text() == U"one");
    // From "one" the three steps are "two", "three" and then the draft, which recall_at must have
    // put aside just as a first Up would.
    line.apply(Edit::newer);
    line.apply(Edit::newer);
    line.apply(Edit::newer);
    EXPECT_TRUE(line.text() == U"draft") << "the line typed before comes back";
}

TEST(LineModel, AltPAndAltNFindLinesThatStartAsTheLineDoes) {
    LineModel line;
    for (const char32_t* old : {U"add 1", U"sub 2", U"add 3", U"mul 4"})
        line.add_to_history(old);
    line.insert(U"ad");
    // The text to match is "ad", what stands before the cursor. The newest line, "mul 4", does not
    // start so and is passed over.
    EXPECT_TRUE(line.apply(Edit::older_with_prefix));
    EXPECT_TRUE(line.text() == U"add 3");
    EXPECT_EQ(line.cursor(), 2u) << "the cursor stays after what was matched";
    // This works only because the cursor stayed at 2. Had it gone to the end, the search would be
    // for lines that start with "add 3", and "add 1" would not be found.
    EXPECT_TRUE(line.apply(Edit::older_with_prefix));
    EXPECT_TRUE(line.text() == U"add 1");
    // The line shown stays "add 1" after this failure, and the step back to "add 3" starts from
    // there, passing "sub 2".
    EXPECT_FALSE(line.apply(Edit::older_with_prefix)) << "nothing older: a bell";
    EXPECT_TRUE(line.apply(Edit::newer_with_prefix));
    EXPECT_TRUE(line.text() == U"add 3");
}

TEST(LineModel, UndoAndYankWithNothingToDoRing) {
    // False means that nothing was done, which is how the caller learns that a bell is due. The
    // line is empty, so there are not two characters to swap either.
    LineModel line;
    EXPECT_FALSE(line.apply(Edit::undo));
    EXPECT_FALSE(line.apply(Edit::yank));
    EXPECT_FALSE(line.apply(Edit::transpose));
}

TEST(LineModel, AnAcceptedLineIsRememberedOnceAndANewLineBegins) {
    LineModel line;
    line.insert(U"radix 16");
    // Accepting does three things at once: it returns the line, remembers it and leaves an empty
    // one to type in.
    EXPECT_TRUE(line.accept() == U"radix 16");
    EXPECT_TRUE(line.text().empty());
    line.insert(U"radix 16");
    // Compared with the line before it in the history, this one is the same and is not added. The
    // next accept is of an empty line.
    line.accept();  // a repeat is not kept twice
    line.accept();  // nor is an empty line
    EXPECT_EQ(line.history().size(), 1u);
    line.insert(U"half");
    // Dropping clears the line as accepting does but remembers nothing, so the step back that
    // follows finds "radix 16" and not "half".
    line.drop();
    EXPECT_TRUE(line.text().empty());
    line.apply(Edit::older);
    EXPECT_TRUE(line.text() == U"radix 16");
}

// Sent as it came: its drawing shows the control characters as text
// (line_layout_test).
TEST(LineModel, AHistoryLineComesBackWhole) {
    LineModel line;
    // An escape sequence and a kept byte would not both survive being typed, as typing drops
    // control characters. Lines from the history do not go through that filter.
    line.add_to_history(U"tab\tsep \x1b[31m \xdc81");
    line.apply(Edit::older);
    EXPECT_TRUE(line.text() == U"tab\tsep \x1b[31m \xdc81");
}

TEST(LineModel, TheHistoryKeepsItsNewestLines) {
    LineModel line;
    // The loop runs one time more than the limit, so exactly one line has to go.
    for (std::size_t i = 0; i <= LineModel::history_limit; ++i)
        line.add_to_history(std::u32string(1, static_cast<char32_t>(U'a' + i % 2)) +
                            std::u32string(i / 2 + 1, U'x'));
    EXPECT_EQ(line.history().size(), LineModel::history_limit);
    // The line dropped was the oldest, "ax", so the second one added now stands first.
    EXPECT_TRUE(line.history().front() == U"bx");
}

}  // namespace
