/*
 * Brings the terminal from the frame drawn last to a new one, appending to a string the text and
 * escape sequences for what differs. draw() takes the rows in order through draw_row(), which uses
 * move_to() and write(). These two keep row_, column_ and past_edge_ in step with the terminal's
 * cursor, with rows counted from the line's first. begin() and restart() set that position afresh,
 * and finish() leaves the line and forgets its frame. past_edge_ means that a row is full and its
 * wrap still pending.
 */
#include "terminal/vt_line.h"

#include <algorithm>

namespace terminal {
namespace {

std::string csi(std::size_t count, char final) {
    return "\x1b[" + std::to_string(count) + final;
}

const std::string erase_rest_of_row = "\x1b[K";
const std::string erase_rest_of_screen = "\x1b[J";

// The cells character `i` of `row` takes: none for a mark that combines.
std::size_t cells_at(const Frame::Row& row, std::size_t i, std::size_t row_end) {
    // `row_end` must be counted as the columns are, the row's first column included: columns 0, 1,
    // 3 with an end of 4 give 1, 2 and 1 cells.
    return (i + 1 < row.columns.size() ? row.columns[i + 1] : row_end) - row.columns[i];
}

}  // namespace

void VtLine::begin(std::size_t column, bool past_edge) {
    drawn_.rows.clear();
    erase_first_ = false;
    row_ = 0;
    column_ = column;
    past_edge_ = past_edge;
}

// With no rows remembered, the next draw() writes everything anew, after erasing from the line's
// start down.
void VtLine::restart(std::size_t row, std::size_t column, std::size_t width) {
    drawn_.rows.clear();
    erase_first_ = true;
    row_ = row;
    column_ = column;
    past_edge_ = false;
    width_ = width;
}

void VtLine::move_to(std::size_t row, std::size_t column, bool writing, std::string& out) {
    // Into the next row by writing on: the terminal wraps the row itself,
    // and so knows the rows for one long line (which a terminal that
    // rewraps on a resize keeps together).
    if (past_edge_ && writing && row == row_ + 1 && column == 0) {
        row_ = row;
        column_ = 0;
        past_edge_ = false;
        return;
    }
    // Newlines, not cursor moves, since a newline scrolls at the bottom of the screen where a move
    // down would stop. newline_ must bring the cursor to column 0, as the column is counted from
    // there.
    if (row > row_) {
        for (std::size_t r = row_; r < row; ++r)
            out += r == row_ ? newline_ : std::string("\n");
        column_ = 0;
        past_edge_ = false;
    } else if (row < row_) {
        out += csi(row_ - row, 'A');
    } else if (past_edge_) {
        // Still waiting to wrap: only a move from the row's start is sure
        // to stay on the row.
        out += '\r';
        column_ = 0;
        past_edge_ = false;
    }
    row_ = row;
    // A move up is the one way to get here with the wrap pending; the cursor is then in the last
    // cell. At a width of 80, column 10 is 69 to the left.
    const std::size_t at = past_edge_ ? width_ - 1 : column_;
    past_edge_ = false;
    if (column > at)
        out += csi(column - at, 'C');
    else if (column < at)
        out += column == 0 ? std::string("\r") : csi(at - column, 'D');
    column_ = column;
}

void VtLine::write(const Frame::Row& row, std::size_t from, std::string& out) {
    out += encode_(std::u32string_view(row.text).substr(from));
    const std::size_t end = (row_ == 0 ? drawn_.start : 0) + row.cells;
    column_ = std::min(end, width_);
    past_edge_ = end >= width_;
}

void VtLine::draw_row(const Frame& frame, std::size_t r, std::string& out) {
    const Frame::Row& now = frame.rows[r];
    const Frame::Row* before = r < drawn_.rows.size() ? &drawn_.rows[r] : nullptr;
    const std::size_t end = frame.first_column(r) + now.cells;
    std::size_t i = 0;
    if (before) {
        const std::size_t drawn_end = frame.first_column(r) + before->cells;
        while (i < now.text.size() && i < before->text.size() && now.text[i] == before->text[i] &&
               now.columns[i] == before->columns[i] &&
               cells_at(now, i, end) == cells_at(*before, i, drawn_end))
            ++i;
        if (i == now.text.size() && i == before->text.size() && now.cells == before->cells)
            return;
        // A mark is drawn, and taken away, with the character it combines
        // with: that character's cell is written anew.
        while (i > 0 && ((i < now.text.size() && cells_at(now, i, end) == 0) ||
                         (i < before->text.size() && cells_at(*before, i, drawn_end) == 0)))
            --i;
    }
    // `i` is now the first character to write: from "abcd" to "abxd", starting at column 0, the
    // cursor goes to column 2 and "xd" is written.
    const std::size_t column = i < now.text.size() ? now.columns[i] : end;
    if (i < now.text.size()) {
        move_to(r, column, true, out);
        write(now, i, out);
    }
    if (before && before->cells > now.cells) {
        if (i >= now.text.size())
            move_to(r, column, false, out);
        // With the wrap pending the cursor is still on the last cell, and erasing would take the
        // character just written there.
        if (!past_edge_)
            out += erase_rest_of_row;
    }
}

void VtLine::draw(const Frame& frame, std::string& out) {
    width_ = frame.width;
    if (erase_first_) {
        move_to(0, frame.start, false, out);
        out += erase_rest_of_screen;
        erase_first_ = false;
    }
    // Set ahead of the rows because write() adds it to the first row's cells; the old rows stay
    // until the end for draw_row() to compare with.
    drawn_.start = frame.start;
    for (std::size_t r = 0; r < frame.rows.size(); ++r)
        draw_row(frame, r, out);
    // Rows that the new frame no longer has are blanked; those without cells need no visit.
    for (std::size_t r = frame.rows.size(); r < drawn_.rows.size(); ++r) {
        if (drawn_.rows[r].cells == 0)
            continue;
        move_to(r, 0, false, out);
        out += erase_rest_of_row;
    }
    move_to(frame.cursor_row, frame.cursor_column, false, out);
    drawn_ = frame;
}

void VtLine::finish(std::u32string_view after, bool new_row, std::string& out) {
    move_to(drawn_.end_row, drawn_.end_column, !after.empty(), out);
    out += encode_(after);
    // A line that ends at a row's start already leaves an empty row for what follows, and a
    // further newline would add a blank one.
    const bool on_a_row_of_its_own = drawn_.ends_at_row_start() && after.empty();
    if (new_row && !on_a_row_of_its_own)
        out += newline_;
    drawn_.rows.clear();
    row_ = 0;
    column_ = 0;
    past_edge_ = false;
}

}  // namespace terminal
