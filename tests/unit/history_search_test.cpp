// The history search without a terminal: what each key does to the line
// shown, the cursor and the prompt.
#include "terminal/history_search.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using terminal::HistorySearch;
using Key = HistorySearch::Press;
using State = HistorySearch::State;
// A character typed, or a key pressed.
using Input = std::variant<std::string, Key>;

// A row is one whole search: it starts afresh, takes the inputs in order, and only what it ends
// with is compared. The cursor counts from 0 and, unless the search is cancelled, sits where the
// match begins once there is one.
struct Case {
    const char* label;
    std::vector<std::string> history;  // oldest first
    std::vector<Input> inputs;         // after Ctrl-R, on the line "typed" with its cursor at 2
    std::string line;                  // what the line is then
    std::size_t cursor;
    std::string prompt;
    State state;
    bool bell;  // at the last input
};

// GoogleTest finds this overload through the type's namespace and prints the label when a row
// fails, instead of the bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

// Each byte becomes an input of its own, as if typed singly, so this suits ASCII only. A row with
// a character of several bytes lists it as one string instead.
std::vector<Input> typed(const std::string& text) {
    std::vector<Input> inputs;
    for (char c : text)
        inputs.emplace_back(std::string(1, c));
    return inputs;
}

// Takes the list by value and returns it, so keys can be chained after typed text; an empty list
// in front gives a row that starts with a key.
std::vector<Input> operator+(std::vector<Input> inputs, Key key) {
    inputs.emplace_back(key);
    return inputs;
}

const std::vector<std::string> history = {"add 1", "sub 2", "add 3 add 4", "mul 5"};

// Traced for "add": the search passes over "mul 5" and stops at 6 in "add 3 add 4". The first
// Ctrl-R moves to 0 in that line, the second to "add 1", and a third finds nothing, so the line
// stays, the prompt's colon turns into a question mark and the bell rings. Backspace takes back
// one input, be it a character or a Ctrl-R. In the "*" row the newest line is "a?c", which a
// wildcard would match; finding "a*b" shows the query is compared literally.
const Case cases[] = {
    {"nothing typed yet shows the line being typed",
     history,
     {},
     "typed",
     2,
     "bck:",
     State::searching,
     false},
    {"a character finds the newest match, from the line's end", history, typed("add"),
     "add 3 add 4", 6, "bck:add", State::searching, false},
    {"a longer query stays where it still matches", history, typed("add 4"), "add 3 add 4", 6,
     "bck:add 4", State::searching, false},
    {"a longer query goes back where it no longer matches", history, typed("add 1"), "add 1", 0,
     "bck:add 1", State::searching, false},
    {"Ctrl-R finds an earlier match in the same line", history, typed("add") + Key::search_older,
     "add 3 add 4", 0, "bck:add", State::searching, false},
    {"Ctrl-R then goes to older lines", history,
     typed("add") + Key::search_older + Key::search_older, "add 1", 0, "bck:add", State::searching,
     false},
    {"past the oldest match the last one stays, with a bell", history,
     typed("add") + Key::search_older + Key::search_older + Key::search_older, "add 1", 0,
     "bck?add", State::searching, true},
    {"a query that matches nothing keeps the line", history, typed("sux"), "sub 2", 0, "bck?sux",
     State::searching, true},
    {"Backspace undoes a Ctrl-R", history,
     typed("add") + Key::search_older + Key::search_older + Key::backspace, "add 3 add 4", 0,
     "bck:add", State::searching, false},
    {"Backspace undoes a failed character", history, typed("sux") + Key::backspace, "sub 2", 0,
     "bck:su", State::searching, false},
    {"Backspace with nothing to undo rings", history, std::vector<Input>{} + Key::backspace,
     "typed", 2, "bck:", State::searching, true},
    {"Ctrl-R before any character rings", history, std::vector<Input>{} + Key::search_older,
     "typed", 2, "bck:", State::searching, true},
    {"Ctrl-G brings back the line being typed", history, typed("mul") + Key::cancel, "typed", 2,
     "bck:mul", State::cancelled, false},
    {"Esc ends, keeping the line found", history, typed("mul") + Key::escape, "mul 5", 0, "bck:mul",
     State::ended, false},
    // Which keys these are is the editor's to say (line_editor_test).
    {"any other key ends, for the editor to act", history, typed("mul") + Key::other, "mul 5", 0,
     "bck:mul", State::ended_then_act, false},
    {"a character of several bytes is one step",
     {"caf\xc3\xa9 1", "the \xe8\xaa\x9e"},
     {std::string("\xc3\xa9"), Key::backspace, std::string("\xe8\xaa\x9e")},
     "the \xe8\xaa\x9e",
     4,
     "bck:\xe8\xaa\x9e",
     State::searching,
     false},
    {"pattern characters are text",
     {"a*b", "ab", "a?c"},
     typed("*"),
     "a*b",
     1,
     "bck:*",
     State::searching,
     false},
    {"no history: nothing is found", {}, typed("a"), "typed", 2, "bck?a", State::searching, true},
};

class HistorySearchKeys : public ::testing::TestWithParam<Case> {};

// The line and cursor given here are the ones that rows without a match, or with Ctrl-G, expect
// back.
TEST_P(HistorySearchKeys, LeaveTheLineCursorAndPromptAsTheySay) {
    const Case& c = GetParam();
    HistorySearch search(c.history, "typed", 2);
    // Stands for the result of a row without inputs, which would otherwise have no step to
    // compare.
    HistorySearch::Step step{State::searching, false};
    // Each input overwrites the step, so a bell rung earlier in a row goes unchecked: "sux" rings
    // at the x, but with Backspace after it the row expects none.
    for (const Input& input : c.inputs)
        step = std::holds_alternative<Key>(input) ? search.press(std::get<Key>(input))
                                                  : search.type(std::get<std::string>(input));
    EXPECT_EQ(search.line(), c.line);
    EXPECT_EQ(search.cursor(), c.cursor);
    EXPECT_EQ(search.prompt(), c.prompt);
    EXPECT_EQ(step.state, c.state);
    EXPECT_EQ(step.bell, c.bell);
}

TEST(HistorySearch, TellsWhichHistoryLineItFound) {
    HistorySearch search(history, "typed", 2);
    // Before the first match there is no index to give, and npos says so.
    EXPECT_EQ(search.found(), std::string::npos);
    search.type("s");
    search.type("u");
    // The index counts from the oldest line, as in the vector: "add 1" is 0, so "sub 2" is 1.
    EXPECT_EQ(search.found(), 1u) << "sub 2";
}

INSTANTIATE_TEST_SUITE_P(Cases, HistorySearchKeys, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

}  // namespace
