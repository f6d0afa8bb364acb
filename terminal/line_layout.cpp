/*
 * Walks the prompt, the line and the rows below it glyph by glyph, and works out the row and
 * column of each on a screen of the given width. lay_out feeds the characters to Rows, which fills
 * the caller's frame; drawn_as first turns each into what is drawn, so widths are measured on
 * drawn glyphs. The cursor is placed just before its character is put, so it wraps along with it.
 */
#include "terminal/line_layout.h"

#include "terminal/cell_width.h"

#include <algorithm>

namespace terminal {
namespace {

constexpr std::size_t tab_stop = 8;
constexpr char32_t replacement = 0xFFFD;

// Rows being filled, glyph by glyph.
class Rows {
public:
    Rows(Frame& frame, CellWidth cells) : frame_(frame), cells_(cells) {
        frame_.rows.assign(1, {});
        column_ = frame_.start;
    }

    // Where the next glyph of `cells` cells begins, its row begun first
    // where it does not fit what is left of this one.
    void make_room(std::size_t cells) {
        // At column 79 of 80 a glyph of two cells begins a new row. At column 0 none is begun,
        // since it would have no more room.
        if (cells > 0 && column_ + cells > frame_.width && column_ > 0)
            next_row();
    }
    void put(char32_t character) {
        // A full row leaves column_ at the width until another glyph comes; the remainder makes a
        // tab there count from column 0.
        const std::u32string drawn = drawn_as(character, column_ % frame_.width, frame_.width);
        for (char32_t glyph : drawn) {
            const std::size_t cells = cells_of_glyph(glyph);
            make_room(cells);
            frame_.rows.back().columns.push_back(column_);
            frame_.rows.back().text += glyph;
            frame_.rows.back().cells += cells;
            column_ += cells;
        }
    }
    // Where the next character would stand: the cursor before it.
    void place(std::size_t& row, std::size_t& column, char32_t next) {
        // A zero `next` is the line's end, where the cursor itself needs a cell: after a full row
        // it gets a new one.
        make_room(next ? cells_of_glyph(drawn_as(next, column_, frame_.width)[0]) : 1);
        row = frame_.rows.size() - 1;
        column = std::min(column_, frame_.width - 1);
        if (column_ >= frame_.width && !(next && cells_of_glyph(next) == 0))
            row_after(row, column);
    }
    // A row of its own from here on.
    void next_row() {
        frame_.rows.emplace_back();
        column_ = 0;
    }

private:
    std::size_t cells_of_glyph(char32_t glyph) const {
        if (glyph >= 0x20 && glyph < 0x7F)
            return 1;
        // Clamped before the cast, since a negative width would become a huge count.
        return static_cast<std::size_t>(std::clamp(cells_(glyph), 0, 2));
    }
    // The cursor at the edge of a full row stands at the start of the next.
    void row_after(std::size_t& row, std::size_t& column) {
        ++row;
        column = 0;
        if (row == frame_.rows.size())
            next_row();
    }

    Frame& frame_;
    CellWidth cells_;
    std::size_t column_ = 0;
};

}  // namespace

std::u32string drawn_as(char32_t c, std::size_t column, std::size_t width) {
    if (c == '\t') {
        // In a width of 20, a tab at column 17 is 7 short of its stop but has room for 3 blanks,
        // so it draws 3.
        const std::size_t room = column < width ? width - column : width;
        return std::u32string(
            std::max<std::size_t>(1, std::min(tab_stop - column % tab_stop, room)), U' ');
    }
    if (c < 0x20 || c == 0x7F)
        return {U'^', c ^ 0x40};
    if (is_control(c))
        return {replacement};
    return {c};
}

Frame lay_out(const Shown& shown, std::size_t start, std::size_t width, CellWidth cells) {
    Frame frame;
    frame.width = std::max<std::size_t>(1, width);
    frame.start = std::min(start, frame.width - 1);
    Rows rows(frame, cells);
    for (char32_t c : shown.prompt)
        rows.put(c);
    for (std::size_t i = 0; i <= shown.line.size(); ++i) {
        const char32_t next = i < shown.line.size() ? shown.line[i] : 0;
        if (i == shown.cursor)
            rows.place(frame.cursor_row, frame.cursor_column, next);
        if (i < shown.line.size())
            rows.put(next);
    }
    rows.place(frame.end_row, frame.end_column, 0);
    frame.below_row = frame.ends_at_row_start() ? frame.end_row : frame.end_row + 1;
    for (const std::u32string& below : shown.below) {
        // When the line filled its last row, place() has already begun an empty row, which the
        // first of these takes.
        if (frame.rows.size() <= frame.below_row || !frame.rows.back().text.empty())
            rows.next_row();
        for (char32_t c : below)
            rows.put(c);
    }
    if (shown.cursor > shown.line.size()) {
        frame.cursor_row = frame.end_row;
        frame.cursor_column = frame.end_column;
    }
    return frame;
}

}  // namespace terminal
