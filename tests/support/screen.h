// A terminal's screen as the control sequences written to it leave it:
// for programs that redraw with cursor moves (the line editor, the Windows
// console under Wine), where the bytes written tell little alone. It keeps
// up with output that comes in pieces, and is an xterm in what it does
// with its cells: a wide character takes two (one that does not fit the
// last column goes to the next row), a combining mark none, a tab moves to
// the next stop of eight, and a row filled to the edge wraps only when the
// next character comes. A resize keeps the rows as they are (no rewrap),
// as xterm's does, unless it is asked to rewrap them as VTE and tmux do.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

class Screen {
public:
    Screen(int rows, int columns);

    // Applies what was written: text (UTF-8), carriage return, newline,
    // backspace, tab, and the control sequences of an xterm that move the
    // cursor and erase (others are passed over). A sequence or character
    // cut short at the end is kept for the next write.
    void write(const std::string& written);
    // With `rewrap`, each line that the terminal wrapped (its rows filled
    // to the edge and written on) and each row, is laid out again in the
    // new width, the cursor kept on the character it stood on.
    void resize(int rows, int columns, bool rewrap = false);

    // The rows from the first to the last that is not blank, one a line.
    std::string text() const;
    // Each row, without trailing blanks.
    std::vector<std::string> rows() const;
    // Where the cursor stands, from 0, as a terminal reports it (on the
    // last column while a row filled to the edge waits to wrap).
    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }
    // Whether the last column was just written: the next character wraps.
    bool past_edge() const { return wrap_pending_; }
    // How many rows went off the top as the screen scrolled.
    int rows_scrolled() const { return scrolled_; }
    int width() const { return width_; }
    // How many times the cursor's position was asked for (CSI 6n) since
    // this was last asked.
    int take_position_requests();

private:
    void put(const std::string& character, int cells);
    void line_feed();
    void control_sequence(const std::string& parameters, char final);
    void erase_in_line(int mode);
    void erase_in_display(int mode);
    void rewrap(int columns);

    int height_;
    int width_;
    std::vector<std::vector<std::string>>
        cells_;                  // each cell a character's bytes; "" the second half of a wide one
    std::vector<bool> wrapped_;  // each row's line goes on in the row below
    int row_ = 0;
    int column_ = 0;
    bool wrap_pending_ = false;  // the last column was written: the next character wraps
    std::string pending_;        // a sequence or character cut short
    int position_requests_ = 0;
    int scrolled_ = 0;
};

}  // namespace testing_support
