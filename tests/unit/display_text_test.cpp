// Text for the terminal in the user's encoding. The tests run in the C
// locale, which the client reads as UTF-8.
#include "terminal/display_text.h"
#include "terminal/columns.h"
#include "terminal/status_line.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <sstream>
#include <string>

namespace {

// Before the first test, and before the encoding is first looked up.
const bool in_the_c_locale = setenv("LC_ALL", "C", 1) == 0;

TEST(TerminalText, ControlCharactersAndStrayBytesShowAsEscapes) {
    ASSERT_TRUE(in_the_c_locale);
    const struct {
        const char* label;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain", "dump.txt", "dump.txt"},
        {"characters beyond ASCII", "caf\xc3\xa9 \xe6\x97\xa5", "caf\xc3\xa9 \xe6\x97\xa5"},
        {"newline and tab", "a\nb\tc", "a\\nb\\tc"},
        {"a title sequence", "\x1b]0;t\x07", "\\033]0;t\\a"},
        {"delete", "a\x7f", "a\\177"},
        {"a C1 control", "a\xc2\x85", "a\\302\\205"},
        {"a byte that is no character", "lat\xe9.txt", "lat\\351.txt"},
        {"a character cut short", "\xe6\x97", "\\346\\227"},
        {"a backslash", "a\\b", "a\\\\b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terminal::visible(c.text), c.shown) << c.label;
        EXPECT_EQ(terminal::is_plain_text(c.text), c.text == c.shown || c.text == "a\\b")
            << c.label;
    }
}

TEST(TerminalText, WidthsAreCellsAndACutNeverSplitsACharacter) {
    EXPECT_EQ(terminal::cells("caf\xc3\xa9"), 4u);
    EXPECT_EQ(terminal::cells("\xe6\x97\xa5\xe6\x9c\xac"), 4u);
    EXPECT_EQ(terminal::fit_cells("\xe6\x97\xa5\xe6\x9c\xac", 3), "\xe6\x97\xa5");
    EXPECT_EQ(terminal::fit_cells("caf\xc3\xa9", 4), "caf\xc3\xa9");
    EXPECT_EQ(terminal::fit_cells("ab", 10), "ab");
}

TEST(TerminalText, ColumnsLineUpByCells) {
    EXPECT_EQ(terminal::in_columns({"\xe6\x97\xa5\xe6\x9c\xac.txt", "ab", "cd"}, 20),
              "\xe6\x97\xa5\xe6\x9c\xac.txt  ab\ncd\n");
}

TEST(TerminalText, TheStatusLineIsCutByCellsAndShowsNoControlCharacter) {
    // The name's middle left out in cells, never inside a character.
    const terminal::Status wide{"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt", "1 B, 0 B/s"};
    EXPECT_EQ(terminal::fitted(wide, 18), "\xe6\x97\xa5...t: 1 B, 0 B/s");
    EXPECT_EQ(terminal::fitted(wide, 17), "...t: 1 B, 0 B/s")
        << "one cell is no room for \xe6\x97\xa5";
    EXPECT_EQ(terminal::file_status("a\x1b[2J", 1, 1).name, "a\\033[2J");
}

}  // namespace
