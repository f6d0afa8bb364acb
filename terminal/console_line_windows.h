// The line being edited, drawn on the Windows console through its screen
// buffer: the prompt and the line from where the prompt began, the cursor
// where the line's cursor is, whatever the rows the line wraps over.
#pragma once

#include "terminal/line_model.h"

#include <windows.h>

#include <string>

namespace terminal {

class ConsoleLine {
public:
    explicit ConsoleLine(HANDLE console) : console_(console) {}

    // The prompt's last line begins here, at the cursor.
    void begin(const std::u32string& prompt);
    // The prompt and `line` again, over what was drawn before, and `below`
    // on the row under them (the history search's prompt), or nothing.
    void draw(const LineModel& line, const std::u32string& below = {});
    // The window's width changed: where the line begins is found anew from
    // the cursor, as the console has wrapped it again, and it is drawn.
    void resized(const LineModel& line);
    // The cursor to the line's end; with finish(), a new row below it.
    void to_end(const LineModel& line);
    void finish(const LineModel& line);

private:
    COORD at(std::size_t cells) const;  // `cells` after the prompt's start
    SHORT width() const;

    HANDLE console_;
    std::wstring prompt_;
    std::size_t prompt_cells_ = 0;
    COORD start_{0, 0};
    std::size_t drawn_cells_ = 0;
    std::size_t drawn_below_ = 0;  // the cells of the row below, while one is drawn
};

}  // namespace terminal
