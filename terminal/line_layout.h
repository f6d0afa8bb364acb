// The cell arithmetic of the line being edited: the prompt and the line
// laid out in the screen's rows from the column where the prompt begins,
// as every platform draws them.
#pragma once

#include "terminal/cell_width.h"

#include <cstddef>
#include <string>
#include <vector>

namespace terminal {

// What the editor shows: the prompt and the line, the cursor in the line,
// and the rows below them (the history search's), each on a row of its own.
struct Shown {
    std::u32string prompt;
    std::u32string line;
    std::size_t cursor = 0;  // in the line's characters
    std::vector<std::u32string> below;
};

// The rows on the screen that show it, from the row where the prompt
// begins. Characters are drawn as text, whatever they are: a tab as the
// blanks to the next tab stop (every eight columns), a control character
// as "^" and its letter ("^[" for Esc, "^?" for DEL), and a kept byte, a
// C1 control or anything else that is no character to show as U+FFFD. A
// character too wide for what is left of a row goes to the next one,
// which leaves that row a cell short, as terminals and the Windows console
// do; a mark that takes no cell stays with the character before it.
struct Frame {
    struct Row {
        std::u32string text;               // what is drawn, from the row's first column
        std::vector<std::size_t> columns;  // where each character of it begins
        std::size_t cells = 0;
    };
    std::size_t width = 80;
    std::size_t start = 0;  // the column of the first row where the prompt begins
    std::vector<Row> rows;  // each from column 0 but the first, from `start`
    // Where the cursor stands, and where the line ends: a row past the last
    // when the line fills its last row to the edge.
    std::size_t cursor_row = 0, cursor_column = 0;
    std::size_t end_row = 0, end_column = 0;
    // The first row of what `below` holds.
    std::size_t below_row = 0;

    // The first column a row is drawn from.
    std::size_t first_column(std::size_t row) const { return row == 0 ? start : 0; }
    // Whether the line ends at the start of a row below the first: it
    // filled the row above to the edge.
    bool ends_at_row_start() const { return end_column == 0 && end_row > 0; }
};

Frame lay_out(const Shown& shown, std::size_t start, std::size_t width, CellWidth cells);

// What a character is drawn as (see Frame), from column `column` of a
// screen `width` wide: itself, or the text that stands for it.
std::u32string drawn_as(char32_t character, std::size_t column, std::size_t width);

}  // namespace terminal
