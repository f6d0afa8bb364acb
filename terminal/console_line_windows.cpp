/*
 * Draws the edited line into the screen buffer's cells, each row placed relative to start_, the
 * cell where the prompt begins. begin(), resized() and clear_window() set start_ anew and empty
 * drawn_.rows, so that the next draw() writes every row. draw() otherwise writes only what differs
 * from drawn_, the frame it kept last time. resized() and finish() read their positions from that
 * kept frame, which still has its other fields once its rows are cleared.
 */
#include "terminal/console_line_windows.h"

#include "terminal/code_page_windows.h"

#include <algorithm>

namespace terminal {
namespace {

CONSOLE_SCREEN_BUFFER_INFO screen_of(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info)) {
        // Without an answer the console counts as 80 by 25 with the cursor at the top left, so the
        // width is never zero in the divisions below.
        info.dwSize = {80, 25};
        info.srWindow = {0, 0, 79, 24};
    }
    return info;
}

void write(HANDLE console, const std::wstring& text) {
    DWORD written = 0;
    WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

COORD at(std::size_t column, long row) {
    return {static_cast<SHORT>(column), static_cast<SHORT>(std::max(0L, row))};
}

}  // namespace

std::size_t ConsoleLine::columns() const {
    return static_cast<std::size_t>(std::max<SHORT>(1, screen_of(console_).dwSize.X));
}

std::size_t ConsoleLine::rows() const {
    const SMALL_RECT window = screen_of(console_).srWindow;
    return static_cast<std::size_t>(std::max(1, window.Bottom - window.Top + 1));
}

void ConsoleLine::begin(std::size_t shown_cells) {
    const COORD cursor = screen_of(console_).dwCursorPosition;
    const long width = static_cast<long>(columns());
    // Counted in cells over whole rows, so that a prompt that wrapped is followed back past the
    // row's edge: at width 80, cursor column 5 of row 10 and 20 cells shown give 805 - 20 = 785,
    // row 9, column 65.
    const long linear = std::max(
        0L, static_cast<long>(cursor.Y) * width + cursor.X - static_cast<long>(shown_cells));
    start_ = at(static_cast<std::size_t>(linear % width), linear / width);
    drawn_.rows.clear();
}

// Rows past the buffer's last are made by scrolling it up, as writing a
// newline on its last row does.
void ConsoleLine::make_rows(std::size_t count) {
    const SHORT height = screen_of(console_).dwSize.Y;
    const long last = static_cast<long>(start_.Y) + static_cast<long>(count) - 1;
    if (last < height)
        return;
    // With 300 rows in the buffer, a start on row 298 and 4 rows wanted, last is 301: two newlines
    // scroll the text up and start_ follows it to row 296.
    const long scroll = last - (height - 1);
    SetConsoleCursorPosition(console_, at(0, height - 1));
    write(console_, std::wstring(static_cast<std::size_t>(scroll), L'\n'));
    start_.Y = static_cast<SHORT>(std::max(0L, static_cast<long>(start_.Y) - scroll));
}

void ConsoleLine::blank(COORD from, std::size_t cells) {
    DWORD written = 0;
    if (cells > 0)
        FillConsoleOutputCharacterW(console_, L' ', static_cast<DWORD>(cells), from, &written);
}

// Written into the cells, which moves no cursor and scrolls nothing, even
// for a row filled to the edge.
void ConsoleLine::write_row(const Frame& frame, std::size_t r) {
    const Frame::Row& now = frame.rows[r];
    const Frame::Row* before = r < drawn_.rows.size() ? &drawn_.rows[r] : nullptr;
    if (before && before->text == now.text && before->cells == now.cells)
        return;
    const COORD from = at(frame.first_column(r), start_.Y + static_cast<long>(r));
    const std::wstring text = to_utf16(now.text);
    DWORD written = 0;
    WriteConsoleOutputCharacterW(console_, text.data(), static_cast<DWORD>(text.size()), from,
                                 &written);
    // A row that went from 12 cells to 9 has its last 3 blanked.
    if (before && before->cells > now.cells)
        blank(at(from.X + now.cells, from.Y), before->cells - now.cells);
}

void ConsoleLine::draw(const Frame& frame) {
    // Room is made first, since it may move start_, from which every position below is reckoned.
    // The cursor may stand on a row after the frame's last, which needs room too.
    make_rows(std::max(frame.rows.size(), frame.cursor_row + 1));
    for (std::size_t r = 0; r < frame.rows.size(); ++r)
        write_row(frame, r);
    for (std::size_t r = frame.rows.size(); r < drawn_.rows.size(); ++r)
        blank(at(0, start_.Y + static_cast<long>(r)), drawn_.rows[r].cells);
    SetConsoleCursorPosition(
        console_, at(frame.cursor_column, start_.Y + static_cast<long>(frame.cursor_row)));
    drawn_ = frame;
}

// The console rewraps the rows of a line that wrapped when its width
// changes: the cursor stands as far from the prompt's start as before.
void ConsoleLine::resized() {
    const std::size_t old_width = drawn_.width, width = columns();
    const COORD cursor = screen_of(console_).dwCursorPosition;
    // The cells from the prompt's start to the cursor, in the old width: a start at column 10 and
    // the cursor on row 1, column 5, at width 80 give 75. At width 40 the cursor is then (10 + 75)
    // / 40 - 10 / 40 = 2 rows below the start.
    const std::size_t from_start =
        drawn_.cursor_row * old_width + drawn_.cursor_column - drawn_.start;
    const std::size_t column = static_cast<std::size_t>(start_.X);
    const long rows_up = static_cast<long>((column + from_start) / width - column / width);
    start_ = at(column % width, static_cast<long>(cursor.Y) - rows_up);
    blank(start_, drawn_.rows.size() * std::max(old_width, width));
    drawn_.rows.clear();
}

void ConsoleLine::finish(std::u32string_view after, bool new_row) {
    const COORD end = at(drawn_.end_column, start_.Y + static_cast<long>(drawn_.end_row));
    SetConsoleCursorPosition(console_, end);
    write(console_, to_utf16(after));
    // A line that just filled its last row has its end on a fresh row already; another newline
    // would leave an empty one.
    const bool on_a_row_of_its_own = drawn_.ends_at_row_start() && after.empty();
    if (new_row && !on_a_row_of_its_own)
        write(console_, L"\r\n");
    drawn_.rows.clear();
}

void ConsoleLine::clear_window() {
    const SMALL_RECT window = screen_of(console_).srWindow;
    const std::size_t width = columns();
    blank(at(0, window.Top), width * static_cast<std::size_t>(window.Bottom - window.Top + 1));
    start_ = at(0, window.Top);
    SetConsoleCursorPosition(console_, start_);
    drawn_.rows.clear();
}

}  // namespace terminal
