// The cell arithmetic of the line being edited: the prompt and the line
// in the screen's rows, as each platform's console gives a character its
// cells.
#include "terminal/line_layout.h"
#include "support/row_names.h"
#include "support/utf8.h"
#include "terminal/cell_width.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using terminal::Frame;
using terminal::lay_out;
using terminal::Shown;

// The rows as UTF-8, each from its first column, "|" where the frame puts
// the cursor.
std::vector<std::string> drawn(const Frame& frame) {
    // Rebuilds each row from its characters and their columns. The bar marks the cursor, so the
    // text of a test case must have no "|" of its own.
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < frame.rows.size(); ++r) {
        std::string row;
        const Frame::Row& each = frame.rows[r];
        // Goes one past the last character, since the cursor may stand after it. That place has no
        // column of its own and is worked out from the row's first column and its cells.
        for (std::size_t i = 0; i <= each.text.size(); ++i) {
            const std::size_t column =
                i < each.text.size() ? each.columns[i] : frame.first_column(r) + each.cells;
            // A character that takes no cell shares its column with a neighbour, so the cursor's
            // column can match more than once. Only the first match gets the bar.
            if (r == frame.cursor_row && column == frame.cursor_column &&
                row.find('|') == std::string::npos)
                row += '|';
            if (i == each.text.size())
                break;
            row += testing_support::utf8_of(std::u32string_view(each.text).substr(i, 1));
        }
        rows.push_back(row);
    }
    return rows;
}

struct Case {
    const char* label;
    std::u32string line;
    // Counted in characters and not in cells, so a mark or a control character counts as one.
    std::size_t cursor;
    // The screen column where the prompt begins, and the cells in a full row.
    std::size_t start, width;
    terminal::CellWidth cells;
    std::vector<std::string> rows;
    // Counted from the row's own first column. A prompt and two letters are 6 cells even when they
    // start in column 15.
    std::size_t last_row_cells;  // what the last row with text takes
};

void PrintTo(const Case& row, std::ostream* out) {
    *out << row.label;
}

class LaidOut : public ::testing::TestWithParam<Case> {};

TEST_P(LaidOut, InTheScreensRows) {
    const Case& c = GetParam();
    Shown shown;
    shown.prompt = U"Ok> ";
    shown.line = c.line;
    shown.cursor = c.cursor;
    const Frame frame = lay_out(shown, c.start, c.width, c.cells);
    EXPECT_EQ(drawn(frame), c.rows);
    // A full row is followed by an empty one for the cursor, so the search goes back past it. The
    // test against 0 comes first, as the index is unsigned and would wrap.
    std::size_t last = frame.rows.size() - 1;
    while (last > 0 && frame.rows[last].text.empty())
        --last;
    EXPECT_EQ(frame.rows[last].cells, c.last_row_cells);
}

// The two rules differ for a combining mark, which takes no cell at a terminal and one cell at the
// Windows console.
const auto terminal_cells = terminal::cell_width;
const auto console_cells = terminal::cells_at_windows_console;

// The prompt takes 4 cells in each row. With a width of 6, "a" leaves one cell, too few for a wide
// character, so that goes below and with "b" makes 3. A tab in column 5 runs to column 8, which
// makes 9 cells with the "b". Started in column 2, the same tab stands in column 7 and is one
// blank, for 7 cells. In a row of 10 the stop at 16 is out of reach, so the tab ends at the edge.
// Escape and delete take two cells each, as ^[ and ^?.
const Case cases[] = {
    {"a short line", U"abc", 3, 0, 20, terminal_cells, {"Ok> abc|"}, 7},
    {"from the column the reply left", U"ab", 1, 15, 30, terminal_cells, {"Ok> a|b"}, 6},
    {"from that column to the edge", U"ab", 1, 15, 20, terminal_cells, {"Ok> a", "|b"}, 1},
    {"wrapped at the edge", U"abcdefgh", 2, 0, 6, terminal_cells, {"Ok> ab", "|cdefgh", ""}, 6},
    {"the cursor after a full row stands on the next",
     U"ab",
     2,
     0,
     6,
     terminal_cells,
     {"Ok> ab", "|"},
     6},
    {"a wide character that does not fit the last column goes to the next row",
     U"a\u65e5b",
     3,
     0,
     6,
     terminal_cells,
     {"Ok> a", "\u65e5b|"},
     3},
    {"the cursor before that character stands where it is drawn",
     U"a\u65e5b",
     1,
     0,
     6,
     terminal_cells,
     {"Ok> a", "|\u65e5b"},
     3},
    {"the same at the Windows console",
     U"a\u65e5b",
     3,
     0,
     6,
     console_cells,
     {"Ok> a", "\u65e5b|"},
     3},
    {"a mark takes no cell at a terminal",
     U"e\u0301x",
     3,
     0,
     6,
     terminal_cells,
     {"Ok> e\u0301x", "|"},
     6},
    {"a mark takes a cell at the Windows console",
     U"e\u0301x",
     3,
     0,
     6,
     console_cells,
     {"Ok> e\u0301", "x|"},
     1},
    {"a mark at the edge stays with its character",
     U"abe\u0301",
     4,
     0,
     7,
     terminal_cells,
     {"Ok> abe\u0301", "|"},
     7},
    {"a tab runs to the next stop of eight", U"a\tb", 3, 0, 20, terminal_cells, {"Ok> a   b|"}, 9},
    {"tab stops count from the screen's edge", U"a\tb", 3, 2, 20, terminal_cells, {"Ok> a b|"}, 7},
    {"a tab stops at the row's end", U"abcde\t", 6, 0, 10, terminal_cells, {"Ok> abcde ", "|"}, 10},
    {"control characters as text",
     U"a\x1b[1m\x7f",
     6,
     0,
     20,
     terminal_cells,
     {"Ok> a^[[1m^?|"},
     12},
    {"a kept byte and a C1 control as the replacement",
     U"a\xdc81\x85",
     3,
     0,
     20,
     terminal_cells,
     {"Ok> a\ufffd\ufffd|"},
     7},
};

INSTANTIATE_TEST_SUITE_P(LineLayout, LaidOut, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

TEST(LineLayout, TheLineEndsWhereItsLastCharacterDoes) {
    Shown shown;
    shown.prompt = U"Ok> ";
    shown.line = U"ab";
    // The cursor is not set in this test, because the end depends on the text alone. The prompt
    // and "ab" fill the 6 cells, which puts the end at the start of the next row.
    const Frame full = lay_out(shown, 0, 6, terminal::cell_width);
    EXPECT_EQ(full.end_row, 1u) << "a full row: the line ends on the next";
    EXPECT_EQ(full.end_column, 0u);
    shown.line = U"a";
    const Frame short_one = lay_out(shown, 0, 6, terminal::cell_width);
    EXPECT_EQ(short_one.end_row, 0u);
    // Four cells of prompt and one letter leave the end at column 5, still inside the row.
    EXPECT_EQ(short_one.end_column, 5u);
}

TEST(LineLayout, TheSearchsRowStandsBelowTheLine) {
    Shown shown;
    shown.prompt = U"Ok> ";
    shown.line = U"add 1";
    shown.cursor = 0;
    shown.below = {U"bck:add"};
    // The line takes columns 10 to 18 and fits in one row. The row below it starts at column 0 and
    // not under the prompt, which is what the last check asks.
    const Frame frame = lay_out(shown, 10, 20, terminal::cell_width);
    EXPECT_EQ(drawn(frame), (std::vector<std::string>{"Ok> |add 1", "bck:add"}));
    EXPECT_EQ(frame.below_row, 1u);
    EXPECT_EQ(frame.first_column(1), 0u);
}

TEST(LineLayout, APromptBeginningAtTheLastColumnWrapsAtOnce) {
    Shown shown;
    shown.prompt = U"Ok> ";
    shown.line = U"x";
    shown.cursor = 1;
    // Only one cell is left in the row, so the prompt itself is split. The rows after the first
    // begin at the left edge.
    const Frame frame = lay_out(shown, 19, 20, terminal::cell_width);
    EXPECT_EQ(drawn(frame), (std::vector<std::string>{"O", "k> x|"}));
}

}  // namespace
