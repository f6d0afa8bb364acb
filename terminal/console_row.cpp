/*
 * Passes output straight on to the target while keeping a copy of the row still open, and works
 * out from such a row where the cursor stands. Both ways of writing, xsputn() and overflow(),
 * record through keep() only what the target took. row_end() then replays the row's characters
 * through a Cursor, stepping over escape sequences.
 */
#include "terminal/console_row.h"

#include "terminal/encoding.h"

#include <algorithm>
#include <string_view>

namespace terminal {
namespace {

// Where the last row begins in `data`: after its last newline or carriage
// return; npos where there is none.
std::size_t last_row_start(const char* data, std::size_t count) {
    // The result is one past the newline: 3 for "ab\ncd", and count itself where the newline comes
    // last, which leaves the open row empty.
    for (std::size_t i = count; i > 0; --i)
        if (data[i - 1] == '\n' || data[i - 1] == '\r')
            return i;
    return std::string::npos;
}

// Where a cursor in a row `width` cells wide stands, character after
// character.
class Cursor {
public:
    explicit Cursor(std::size_t width) : width_(std::max<std::size_t>(1, width)) {}
    void put(std::size_t cells) {
        if (cells == 0)
            return;
        // A full row wraps only when the next character comes, so column_ may equal width_ until
        // then. A wide character at column 79 of 80 does not fit and wraps as well.
        if (column_ >= width_ || column_ + cells > width_)
            column_ = 0;  // wrapped onto the next row
        column_ += cells;
    }
    void tab() {
        if (column_ >= width_)
            column_ = 0;
        // Column 3 goes to 8, and 8 to 16; near the edge a tab stops at the last column and never
        // wraps.
        column_ = std::min(width_ - 1, (column_ / 8 + 1) * 8);
    }
    void back() {
        // From a row just filled, a backspace counts from the last column: 80 becomes 79, then 78.
        column_ = std::min(column_, width_ - 1);
        column_ -= column_ > 0;
    }
    RowEnd end() const {
        return column_ >= width_ ? RowEnd{width_ - 1, true} : RowEnd{column_, false};
    }

private:
    std::size_t width_;
    std::size_t column_ = 0;
};

// An escape sequence's bytes, as far as `text` holds it: ESC [ ... final,
// ESC ] ... BEL or ESC \, or ESC and one more byte.
std::size_t escape_length(std::string_view text) {
    if (text.size() < 2)
        return text.size();
    std::size_t i = 2;
    if (text[1] == '[') {
        while (i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7e))
            ++i;
        return std::min(i + 1, text.size());
    }
    if (text[1] == ']') {
        while (i < text.size() && text[i] != '\a' && !(text[i] == '\x1b'))
            ++i;
        // ESC ends the sequence together with the byte after it, BEL alone; a sequence cut short
        // takes all that is left.
        return std::min(i + (i < text.size() && text[i] == '\x1b' ? 2 : 1), text.size());
    }
    return 2;
}

}  // namespace

void ConsoleRow::row_ended() {
    row_.clear();
    long_ = false;
}

void ConsoleRow::keep(const char* data, std::size_t count) {
    const std::size_t start = last_row_start(data, count);
    if (start != std::string::npos) {
        row_ended();
        data += start;
        count -= start;
    }
    // row_ never grows past kept, so this cannot wrap below zero. The row's first bytes are the
    // ones kept, and long_ stays set until the row ends.
    const std::size_t room = kept - row_.size();
    row_.append(data, std::min(room, count));
    long_ = long_ || count > room;
}

std::streamsize ConsoleRow::xsputn(const char* data, std::streamsize count) {
    const std::streamsize written = target_->sputn(data, count);
    if (written > 0)
        keep(data, static_cast<std::size_t>(written));
    return written;
}

ConsoleRow::int_type ConsoleRow::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    if (traits_type::eq_int_type(target_->sputc(traits_type::to_char_type(c)), traits_type::eof()))
        return traits_type::eof();
    const char byte = traits_type::to_char_type(c);
    keep(&byte, 1);
    return c;
}

RowEnd row_end(const std::string& row, std::size_t width) {
    Cursor cursor(width);
    CharacterReader reader(row);
    CharacterReader::Character c;
    std::size_t at = 0, skip_to = 0;
    while (reader.next(c)) {
        // The reader still yields the characters inside an escape sequence, so byte offsets tell
        // which to pass over.
        const std::size_t here = at;
        at += c.bytes.size();
        if (here < skip_to)
            continue;  // within an escape sequence
        if (!c.control || !c.valid) {
            cursor.put(static_cast<std::size_t>(c.cells));
        } else if (c.bytes == "\t") {
            cursor.tab();
        } else if (c.bytes == "\b") {
            cursor.back();
        } else if (c.bytes == "\x1b") {
            skip_to = here + escape_length(std::string_view(row).substr(here));
        }
    }
    return cursor.end();
}

}  // namespace terminal
