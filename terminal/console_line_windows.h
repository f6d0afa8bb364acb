// The line being edited, drawn on the Windows console through its screen
// buffer's own calls: each row of the frame written into its cells, from
// where the prompt begins, and the cursor put where the frame has it.
// Nothing left of the prompt is ever written.
#pragma once

#include "terminal/line_layout.h"

#include <windows.h>

#include <string>

namespace terminal {

class ConsoleLine {
public:
    explicit ConsoleLine(HANDLE console) : console_(console) {}

    // A line begins where the cursor stands, `shown_cells` cells after its
    // prompt's start (the part of it the reply showed).
    void begin(std::size_t shown_cells);
    COORD start() const { return start_; }
    // The buffer's width, and the window's height.
    std::size_t columns() const;
    std::size_t rows() const;
    // Draws `frame` over what is drawn: rows that changed are written, and
    // what is left of a longer one before is blanked.
    void draw(const Frame& frame);
    // The buffer's width changed: where the line begins is found anew from
    // the cursor, as the console has wrapped it again, and what was drawn
    // is blanked, to be drawn anew.
    void resized();
    // The cursor to the line's end, `after` written there, and with
    // `new_row` the cursor on a row of its own below it.
    void finish(std::u32string_view after, bool new_row);
    // The window's rows blanked; the line begins at its top left corner.
    void clear_window();

private:
    void make_rows(std::size_t count);
    void write_row(const Frame& frame, std::size_t row);
    void blank(COORD from, std::size_t cells);

    HANDLE console_;
    COORD start_{0, 0};
    Frame drawn_;
};

}  // namespace terminal
