/*
 * Checks, escapes and measures text one character at a time as CharacterReader splits it, so that
 * none is cut in two. visible() does the escaping, and visible_name() calls it for each piece
 * between backslashes.
 */
#include "terminal/display_text.h"

#include "terminal/encoding.h"

#include <cstdio>

namespace terminal {

bool is_plain_text(std::string_view text) {
    CharacterReader reader(text);
    CharacterReader::Character c;
    while (reader.next(c))
        if (!c.valid || c.control)
            return false;
    return true;
}

namespace {

// The escape for one byte of a control character or of no character.
void escape(unsigned char byte, std::string& out) {
    // Indexed from 7: a newline, 10, takes letters[3], "n". Other bytes become three octal digits,
    // 27 giving "\033".
    static const char letters[] = "abtnvfr";  // \a is 7, \r is 13
    if (byte >= '\a' && byte <= '\r') {
        out += '\\';
        out += letters[byte - '\a'];
        return;
    }
    char octal[5];
    std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(byte));
    out += octal;
}

}  // namespace

std::string visible_name(std::string_view name) {
    std::string shown;
    for (std::size_t at = 0;;) {
        const std::size_t backslash = name.find('\\', at);
        // After the last backslash the count is larger than what remains, and substr() stops at
        // the end.
        shown += visible(name.substr(at, backslash - at));
        if (backslash == std::string_view::npos)
            return shown;
        shown += '\\';
        at = backslash + 1;
    }
}

std::string visible(std::string_view text) {
    std::string shown;
    CharacterReader reader(text);
    CharacterReader::Character c;
    while (reader.next(c)) {
        if (c.valid && !c.control)
            shown += c.bytes == "\\" ? "\\\\" : std::string(c.bytes);
        else
            for (char byte : c.bytes)
                escape(static_cast<unsigned char>(byte), shown);
    }
    return shown;
}

std::size_t cells(std::string_view text) {
    std::size_t total = 0;
    CharacterReader reader(text);
    CharacterReader::Character c;
    while (reader.next(c))
        total += static_cast<std::size_t>(c.cells);
    return total;
}

std::string_view fit_cells(std::string_view text, std::size_t width) {
    std::size_t length = 0, used = 0;
    CharacterReader reader(text);
    CharacterReader::Character c;
    // A character without cells still goes in once the width is used up, so a combining one stays
    // with its base. In 3 cells only the first of two wide characters fits.
    while (reader.next(c) && used + static_cast<std::size_t>(c.cells) <= width) {
        used += static_cast<std::size_t>(c.cells);
        length += c.bytes.size();
    }
    return text.substr(0, length);
}

}  // namespace terminal
