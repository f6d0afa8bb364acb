// The line drawn with VT sequences, as an xterm's screen shows it (the
// tests' model of one, support/screen.h): from the column where the reply
// left the cursor, never over what stands left of it, whatever the edit.
#include "terminal/vt_line.h"
#include "support/screen.h"
#include "support/utf8.h"
#include "terminal/cell_width.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using terminal::Frame;
using terminal::Shown;
using terminal::VtLine;
using testing_support::Screen;

std::string utf8(std::u32string_view text) {
    return testing_support::utf8_of(text);
}

// A terminal with a reply's text on its first row, and the line editor's
// drawing on it, as the terminal's output mode has it (a newline that
// returns the carriage too, or not).
class Drawing {
public:
    Drawing(const std::string& reply, int width, bool newline_returns)
        : screen_(10, width), line_(utf8), returns_(newline_returns) {
        line_.newline_returns(returns_);
        screen_.write(reply);
        start_ = static_cast<std::size_t>(screen_.cursor_column());
        line_.begin(start_, false);
    }
    void draw(const std::u32string& text, std::size_t cursor, std::size_t start) {
        Shown shown;
        shown.prompt = U"Ok> ";
        shown.line = text;
        shown.cursor = cursor;
        std::string out;
        line_.draw(terminal::lay_out(shown, start, static_cast<std::size_t>(screen_.width()),
                                     terminal::cell_width),
                   out);
        send(out);
    }
    void draw(const std::u32string& text, std::size_t cursor) { draw(text, cursor, start_); }
    void finish(std::u32string_view after) {
        std::string out;
        line_.finish(after, true, out);
        send(out);
    }
    void resize(int width) {
        screen_.resize(10, width);
        line_.restart(line_.row(), static_cast<std::size_t>(screen_.cursor_column()),
                      static_cast<std::size_t>(width));
    }
    Screen& screen() { return screen_; }
    std::vector<std::string> rows() const {
        std::vector<std::string> all = screen_.rows();
        while (!all.empty() && all.back().empty())
            all.pop_back();
        return all;
    }

private:
    // The terminal's output mode at work: ONLCR turns each newline into a
    // carriage return and a newline.
    void send(const std::string& out) {
        std::string written;
        for (char c : out)
            written += c == '\n' && returns_ ? std::string("\r\n") : std::string(1, c);
        screen_.write(written);
    }

    Screen screen_;
    VtLine line_;
    bool returns_;
    std::size_t start_ = 0;
};

class VtLineDrawing : public ::testing::TestWithParam<bool> {};

// The keys of the first fault, at the reply's end: what stands
// left of the prompt stays, whatever the line becomes.
TEST_P(VtLineDrawing, NeverDrawsOverWhatStandsLeftOfThePrompt) {
    Drawing drawing("The value is 42", 40, GetParam());
    const struct {
        std::u32string line;
        std::size_t cursor;
    } steps[] = {{U"hello", 5}, {U"Xhello", 1}, {U"golden", 6}, {U"", 0}, {U"x", 1}};
    for (const auto& step : steps) {
        drawing.draw(step.line, step.cursor);
        std::string row = "The value is 42Ok> " + utf8(step.line);
        row.erase(row.find_last_not_of(' ') + 1);
        EXPECT_EQ(drawing.rows(), std::vector<std::string>{row});
        EXPECT_EQ(drawing.screen().cursor_row(), 0);
        EXPECT_EQ(drawing.screen().cursor_column(), 19 + static_cast<int>(step.cursor));
    }
}

TEST_P(VtLineDrawing, AWrappedLineShrinksAndItsRowsBelowGo) {
    Drawing drawing("reply", 20, GetParam());
    drawing.draw(std::u32string(40, U'a'), 40);
    EXPECT_EQ(drawing.rows(),
              (std::vector<std::string>{"replyOk> " + std::string(11, 'a'), std::string(20, 'a'),
                                        std::string(9, 'a')}));
    EXPECT_EQ(drawing.screen().cursor_row(), 2);
    drawing.draw(U"ab", 0);
    EXPECT_EQ(drawing.rows(), (std::vector<std::string>{"replyOk> ab"}));
    EXPECT_EQ(drawing.screen().cursor_row(), 0);
    EXPECT_EQ(drawing.screen().cursor_column(), 9);
}

TEST_P(VtLineDrawing, ARowFilledToTheEdgeGoesOnOnTheNext) {
    Drawing drawing("", 10, GetParam());
    drawing.draw(U"abcdef", 6);
    EXPECT_EQ(drawing.rows(), (std::vector<std::string>{"Ok> abcdef"}));
    EXPECT_EQ(drawing.screen().cursor_row(), 1) << "the cursor after the full row";
    EXPECT_EQ(drawing.screen().cursor_column(), 0);
    drawing.draw(U"abcdefg", 7);
    EXPECT_EQ(drawing.rows(), (std::vector<std::string>{"Ok> abcdef", "g"}));
}

TEST_P(VtLineDrawing, AWideCharacterAtTheLastColumnIsDrawnOnTheNextRow) {
    Drawing drawing("", 10, GetParam());
    drawing.draw(U"abcde\u65e5x", 7);
    EXPECT_EQ(drawing.rows(), (std::vector<std::string>{"Ok> abcde", "\u65e5x"}));
    EXPECT_EQ(drawing.screen().cursor_row(), 1);
    EXPECT_EQ(drawing.screen().cursor_column(), 3);
}

// Ctrl-C with the cursor on the first of three rows: "^C" after the whole
// line, and the cursor on a row of its own below it.
TEST_P(VtLineDrawing, FinishingGoesBelowTheWholeLine) {
    Drawing drawing("", 30, GetParam());
    drawing.draw(std::u32string(63, U'x'), 0);
    drawing.finish(U"^C");
    const std::vector<std::string> rows = drawing.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], std::string(7, 'x') + "^C");
    EXPECT_EQ(drawing.screen().cursor_row(), 3);
    EXPECT_EQ(drawing.screen().cursor_column(), 0);
}

TEST_P(VtLineDrawing, AfterANarrowerWindowTheLineIsDrawnAnewForIt) {
    Drawing drawing("The value", 30, GetParam());
    drawing.draw(U"abcdefghij", 10);
    drawing.resize(15);
    drawing.draw(U"abcdefghij", 10, 9);
    EXPECT_EQ(drawing.rows(), (std::vector<std::string>{"The valueOk> ab", "cdefghij"}));
}

INSTANTIATE_TEST_SUITE_P(NewlineReturnsOrNot, VtLineDrawing, ::testing::Bool());

// The reply's "O" filled its row to the edge: the prompt begins there, and
// its "k> " goes on on the next row.
TEST(VtLine, APromptWhoseOFilledTheRowGoesOnBelowIt) {
    Screen screen(5, 10);
    screen.write("012345678O");
    VtLine line(utf8);
    line.newline_returns(false);
    line.begin(9, true);
    Shown shown;
    shown.prompt = U"Ok> ";
    std::string out;
    line.draw(terminal::lay_out(shown, 9, 10, terminal::cell_width), out);
    screen.write(out);
    EXPECT_EQ(screen.rows()[0], "012345678O");
    EXPECT_EQ(screen.rows()[1], "k>");
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_column(), 3);
}

}  // namespace
