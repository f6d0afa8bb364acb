// The line being edited, drawn at a terminal with the VT sequences that
// every terminal in use speaks, whatever TERM says: carriage return, line
// feed, the cursor moved up, right and left (CUU, CUF, CUB) and the rest
// of a row erased (EL). The cursor is only ever moved relative to where it
// stands, so that what stands left of the prompt is never drawn over.
#pragma once

#include "terminal/line_layout.h"

#include <string>
#include <string_view>

namespace terminal {

class VtLine {
public:
    // Characters as the terminal takes them (the user's encoding).
    using Encode = std::string (*)(std::u32string_view);
    explicit VtLine(Encode encode) : encode_(encode) {}

    // Whether the terminal turns a newline into a carriage return and a
    // newline (its output mode ONLCR, as it mostly is): the line's rows
    // are then begun with a newline alone.
    void newline_returns(bool returns) { newline_ = returns ? "\n" : "\r\n"; }
    const std::string& newline() const { return newline_; }

    // A line begins: the cursor stands at column `column` of the row its
    // prompt begins on (`past_edge`: it has just filled the row's last
    // cell, so the next character goes to the row below).
    void begin(std::size_t column, bool past_edge);
    // The screen changed under what was drawn (a resize): the cursor now
    // stands `row` rows below where the prompt begins, at `column`; the
    // next draw erases from the prompt's start on and draws it all anew.
    void restart(std::size_t row, std::size_t column, std::size_t width);
    // Draws `frame` over what is drawn, changing only what differs, and
    // leaves the cursor where the frame has it; the bytes go into `out`.
    void draw(const Frame& frame, std::string& out);
    // The cursor to the line's end, `after` written there ("^C"), and with
    // `new_row` the cursor on a row of its own below it. What was drawn is
    // then left alone.
    void finish(std::u32string_view after, bool new_row, std::string& out);

    // Where the cursor stands now: rows below the prompt's first, and its
    // column (the width itself past the edge).
    std::size_t row() const { return row_; }
    std::size_t column() const { return past_edge_ ? width_ : column_; }
    const Frame& drawn() const { return drawn_; }

private:
    void move_to(std::size_t row, std::size_t column, bool writing, std::string& out);
    void draw_row(const Frame& frame, std::size_t row, std::string& out);
    void write(const Frame::Row& row, std::size_t from, std::string& out);

    Encode encode_;
    std::string newline_ = "\r\n";
    Frame drawn_;
    bool erase_first_ = false;
    std::size_t row_ = 0, column_ = 0;
    bool past_edge_ = false;
    std::size_t width_ = 80;
};

}  // namespace terminal
