/*
 * Keeps a grid of character cells and a cursor, and changes them as a terminal would for the bytes
 * it is fed. Bytes enter through write, which holds back an unfinished escape sequence or
 * character until the next call, hands printable characters to put and bracket sequences to
 * control_sequence. A wide character fills its first cell and leaves an empty string in the
 * second, while a blank cell is a single space. Rows that ran over into the next are marked, so
 * that a resize can join them again and lay them out anew. The result is read back as rows or as
 * one text.
 */
#include "support/screen.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <cwchar>

namespace testing_support {
namespace {

// The numbers of a control sequence's parameters ("12;5"); a missing one
// is 0.
std::vector<int> numbers(const std::string& parameters) {
    // Starting with one 0 means the list is never empty, so callers may read the first number
    // unchecked: "" gives 0, "12;5" gives 12 and 5, and ";5" gives 0 and 5.
    std::vector<int> values(1, 0);
    for (char c : parameters) {
        if (c == ';')
            values.push_back(0);
        else if (c >= '0' && c <= '9')
            values.back() = values.back() * 10 + (c - '0');
    }
    return values;
}

// The byte count is judged by the lead byte alone. A stray continuation byte counts as 1, so the
// caller still moves on.
std::size_t utf8_length(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The cells a character takes, as an xterm in a UTF-8 locale gives them.
int cells_of(const std::string& character) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    // wcwidth and mbrtowc both go by the thread's current locale, so it is switched for the two
    // calls and put back before returning.
    const locale_t previous = uselocale(utf8);
    wchar_t wide = 0;
    std::mbstate_t state{};
    const std::size_t length = std::mbrtowc(&wide, character.data(), character.size(), &state);
    // mbrtowc reports invalid or incomplete input as huge values, above any character's size, so
    // such bytes take one cell, as does a character for which wcwidth gives -1.
    const int cells = length == 0 || length > character.size() ? 1 : ::wcwidth(wide);
    uselocale(previous);
    return cells < 0 ? 1 : cells;
}

// Where the sequence that begins at `at` ends (the index after it), or npos
// where `text` holds only its start.
std::size_t sequence_end(const std::string& text, std::size_t at) {
    if (at + 1 >= text.size())
        return std::string::npos;
    if (text[at + 1] == '[') {
        std::size_t end = at + 2;
        // Parameters run up to the first byte from 0x40 to 0x7E, which ends the sequence: for ESC
        // [ 12;5H starting at 0, the H is at 6 and the result is 7.
        while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E))
            ++end;
        return end < text.size() ? end + 1 : std::string::npos;
    }
    if (text[at + 1] == ']') {  // an operating system command (a window title): to BEL or ST
        const std::size_t end = text.find_first_of("\a\x1b", at + 2);
        // An ESC as the last byte may be the first half of the two-byte ST, so the sequence counts
        // as unfinished until the next byte is there.
        if (end == std::string::npos || (text[end] == '\x1b' && end + 1 >= text.size()))
            return std::string::npos;
        return end + (text[end] == '\x1b' ? 2 : 1);
    }
    return at + 2;  // a two-byte escape: nothing shown
}

}  // namespace

Screen::Screen(int rows, int columns)
    : height_(rows),
      width_(columns),
      cells_(rows, std::vector<std::string>(columns, " ")),
      wrapped_(rows, false) {}

// The lines, each its rows joined, laid out in `columns` cells a row; the
// blank rows below the cursor go, the others stay, and the rows that no
// longer fit above the cursor go off the top.
void Screen::rewrap(int columns) {
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> wrapped;
    int cursor_row = 0, cursor_column = 0;
    for (int first = 0; first < static_cast<int>(cells_.size());) {
        std::vector<std::string> line;
        int last = first, cursor = -1;
        for (;; ++last) {
            if (last == row_)
                cursor = static_cast<int>(line.size()) + column_;
            line.insert(line.end(), cells_[last].begin(), cells_[last].end());
            if (!wrapped_[last] || last + 1 == static_cast<int>(cells_.size()))
                break;
        }
        std::size_t length = line.size();
        while (length > 0 && line[length - 1] == " ")
            --length;
        // Trailing blanks are cut, but not those left of the cursor, or it would have no row to
        // stand in.
        length = std::max(length, static_cast<std::size_t>(std::max(cursor, 0)));
        if (cursor < 0 && length == 0 && first > row_)
            break;  // the blank rows below the cursor
        // An empty line still gets one row, hence the test for at == 0.
        for (std::size_t at = 0; at < length || at == 0; at += static_cast<std::size_t>(columns)) {
            std::vector<std::string> row(line.begin() + std::min(at, length),
                                         line.begin() + std::min(at + columns, length));
            row.resize(static_cast<std::size_t>(columns), " ");
            rows.push_back(row);
            wrapped.push_back(at + columns < length);
        }
        if (cursor >= 0) {
            // The line's rows, rounded up: 10 cells at 4 columns take 3. A cursor just past a full
            // last row is held at that row's last cell: offset 8 in 8 cells at 4 columns would be
            // row 2 of 2, and becomes row 1, column 3.
            const int line_rows = std::max(1, static_cast<int>((length + columns - 1) / columns));
            const int at_row = cursor / columns;
            cursor_row =
                static_cast<int>(rows.size()) - line_rows + std::min(at_row, line_rows - 1);
            cursor_column = at_row < line_rows ? cursor % columns : columns - 1;
        }
        first = last + 1;
    }
    cells_ = rows;
    wrapped_ = wrapped;
    row_ = cursor_row;
    column_ = cursor_column;
    width_ = columns;
}

void Screen::resize(int rows, int columns, bool rewrap) {
    if (rewrap) {
        // The parameter hides the method of the same name, hence this->.
        this->rewrap(columns);
        while (static_cast<int>(cells_.size()) < rows) {
            cells_.emplace_back(columns, " ");
            wrapped_.push_back(false);
        }
        const int over = static_cast<int>(cells_.size()) - rows;
        // Rows go off the top first, but none at or below the cursor; the resize further down cuts
        // the rest from the bottom. With 12 rows for 10 and the cursor in row 1, one goes from
        // each end.
        const int from_top = std::max(0, std::min(over, row_));
        cells_.erase(cells_.begin(), cells_.begin() + from_top);
        wrapped_.erase(wrapped_.begin(), wrapped_.begin() + from_top);
        row_ -= from_top;
        cells_.resize(rows, std::vector<std::string>(columns, " "));
        wrapped_.resize(rows, false);
        wrap_pending_ = false;
        height_ = rows;
        return;
    }
    for (auto& row : cells_) {
        row.resize(columns, " ");
        if (!row.empty() && cells_of(row.back()) == 2)
            row.back() = " ";  // half of it would stand past the edge
    }
    while (static_cast<int>(cells_.size()) < rows)
        cells_.emplace_back(columns, " ");
    const int dropped = std::max(0, static_cast<int>(cells_.size()) - rows);
    // Without rewrapping, the top gives up only as many rows as the cursor needs to stay on
    // screen: from 10 rows to 6 with the cursor in row 7, two leave the top, two the bottom, and
    // the cursor ends in row 5.
    const int from_top = std::min(dropped, std::max(0, row_ - (rows - 1)));
    cells_.erase(cells_.begin(), cells_.begin() + from_top);
    cells_.resize(rows);
    wrapped_.assign(rows, false);
    row_ = std::min(row_ - from_top, rows - 1);
    column_ = std::min(column_, columns - 1);
    wrap_pending_ = false;
    height_ = rows;
    width_ = columns;
}

// The column stays as it is. In the bottom row the grid scrolls instead, and the wrap marks move
// along with their rows.
void Screen::line_feed() {
    if (row_ + 1 < height_) {
        ++row_;
        return;
    }
    cells_.erase(cells_.begin());
    cells_.emplace_back(width_, " ");
    wrapped_.erase(wrapped_.begin());
    wrapped_.push_back(false);
    ++scrolled_;
}

void Screen::put(const std::string& character, int cells) {
    std::vector<std::string>& row = cells_[row_];
    if (cells == 0) {  // a mark, on the character before
        // With a wrap pending the cursor still stands on the character just written, otherwise one
        // past it. Empty cells are stepped over to reach a wide character's first half; at column
        // 0 with no wrap pending the mark is dropped.
        int at = wrap_pending_ ? column_ : column_ - 1;
        while (at > 0 && row[at].empty())
            --at;
        if (at >= 0)
            row[at] += character;
        return;
    }
    if (wrap_pending_ || (cells == 2 && column_ + 2 > width_)) {
        // The mark is set before line_feed, which may scroll it up with its row. The character is
        // then put by a fresh call, since `row` no longer stands for the cursor's row, and the
        // pending wrap must be cleared first or that call would wrap again.
        wrapped_[row_] = true;
        column_ = 0;
        line_feed();
        wrap_pending_ = false;
        put(character, cells);
        return;
    }
    if (row[column_].empty() && column_ > 0)
        row[column_ - 1] = " ";  // the first half of a wide one written over
    const int last = column_ + cells - 1;
    if (last + 1 < width_ && row[last + 1].empty())
        row[last + 1] = " ";  // the second half of one written over
    row[column_] = character;
    if (cells == 2)
        row[column_ + 1] = "";
    if (last + 1 < width_) {
        column_ = last + 1;
    } else {
        // A full row does not wrap at once: at width 80, a character in column 79 leaves the
        // cursor there, and only the next one that takes a cell moves down.
        column_ = width_ - 1;
        wrap_pending_ = true;
    }
}

void Screen::erase_in_line(int mode) {
    const int from = mode == 0 ? column_ : 0;
    // Mode 0 clears from the cursor to the edge, 1 from the start through the cursor's own cell,
    // and others the whole row.
    const int to = mode == 1 ? column_ + 1 : width_;
    std::fill(cells_[row_].begin() + from, cells_[row_].begin() + std::min(to, width_), " ");
}

void Screen::erase_in_display(int mode) {
    // Only the whole rows below (mode 0) or above (mode 1) the cursor are cleared here; its own
    // row is left to erase_in_line with the same mode.
    const int from = mode == 0 ? row_ + 1 : 0;
    const int to = mode == 1 ? row_ : height_;
    for (int r = from; r < to; ++r)
        std::fill(cells_[r].begin(), cells_[r].end(), " ");
    if (mode != 2)
        erase_in_line(mode);
}

void Screen::control_sequence(const std::string& parameters, char final) {
    if (!parameters.empty() && (parameters[0] == '?' || parameters[0] == '>'))
        return;  // private modes: the cursor shown or hidden, and the like
    const std::vector<int> n = numbers(parameters);
    // A missing or zero count means 1. The erasing modes of K and J read n[0] instead, since 0 has
    // its own meaning there.
    const int count = std::max(1, n[0]);
    if (final == 'n') {
        position_requests_ += n[0] == 6;  // a report asked for changes nothing on the screen
        return;
    }
    if (final == 'm')
        return;  // colours change no character, nor the cursor
    // Reports and colours return before this point, so they leave a pending wrap in force.
    wrap_pending_ = false;
    switch (final) {
        case 'A':
            row_ = std::max(0, row_ - count);
            break;
        case 'B':
            row_ = std::min(height_ - 1, row_ + count);
            break;
        case 'C':
            column_ = std::min(width_ - 1, column_ + count);
            break;
        case 'D':
            column_ = std::max(0, column_ - count);
            break;
        case 'G':
            column_ = std::min(width_ - 1, count - 1);
            break;
        case 'd':
            row_ = std::min(height_ - 1, count - 1);
            break;
        case 'H':
        case 'f':
            // Positions count from 1 and the grid from 0: "12;5" goes to row 11, column 4, held
            // within the screen.
            row_ = std::min(height_ - 1, count - 1);
            column_ = std::min(width_ - 1, std::max(1, n.size() > 1 ? n[1] : 1) - 1);
            break;
        case 'K':
            erase_in_line(n[0]);
            break;
        case 'J':
            erase_in_display(n[0]);
            break;
        case 'X':
            std::fill(cells_[row_].begin() + column_,
                      cells_[row_].begin() + std::min(width_, column_ + count), " ");
            break;
        default:
            break;
    }
}

void Screen::write(const std::string& more) {
    const std::string written = pending_ + more;
    pending_.clear();
    for (std::size_t i = 0; i < written.size(); ++i) {
        const auto c = static_cast<unsigned char>(written[i]);
        if (c == 0x1B) {
            const std::size_t end = sequence_end(written, i);
            if (end == std::string::npos) {
                pending_ = written.substr(i);
                return;
            }
            if (written[i + 1] == '[')
                control_sequence(written.substr(i + 2, end - i - 3), written[end - 1]);
            i = end - 1;
        } else if (c == '\r') {
            column_ = 0;
            wrap_pending_ = false;
        } else if (c == '\n') {
            line_feed();
            wrap_pending_ = false;
        } else if (c == '\b') {
            column_ = std::max(0, column_ - 1);
            wrap_pending_ = false;
        } else if (c == '\t') {
            // To the next multiple of 8: column 3 goes to 8, and 8 to 16, but not past the last
            // column.
            column_ = std::min(width_ - 1, (column_ / 8 + 1) * 8);
            wrap_pending_ = false;
        } else if (c >= 0x20 && c != 0x7F) {
            const std::size_t length = utf8_length(c);
            if (i + length > written.size()) {
                pending_ = written.substr(i);
                return;
            }
            const std::string character = written.substr(i, length);
            put(character, cells_of(character));
            i += length - 1;
        }
    }
}

int Screen::take_position_requests() {
    // Reading sets the count back to zero, so each request is reported once.
    const int asked = position_requests_;
    position_requests_ = 0;
    return asked;
}

std::vector<std::string> Screen::rows() const {
    std::vector<std::string> shown;
    for (const auto& row : cells_) {
        std::string line;
        for (const std::string& cell : row)
            line += cell;
        // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        shown.push_back(line);
    }
    return shown;
}

std::string Screen::text() const {
    const std::vector<std::string> all = rows();
    std::size_t first = 0, last = all.size();
    // Blank rows go only at the top and bottom; those between text stay as empty lines, and a
    // blank screen gives "".
    while (first < last && all[first].empty())
        ++first;
    while (last > first && all[last - 1].empty())
        --last;
    std::string text;
    for (std::size_t r = first; r < last; ++r)
        text += all[r] + "\n";
    return text;
}

}  // namespace testing_support
