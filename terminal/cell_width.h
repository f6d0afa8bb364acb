#pragma once

#include <cstddef>
#include <string_view>

namespace terminal {

// The cells a character takes at a terminal or console that has no width
// table of its own to ask (the Windows console): two for the wide
// characters of East Asian scripts and emoji, none for a combining mark or
// a zero-width one, one for every other printable character. Control
// characters take none: they are never drawn.
int cell_width(char32_t character);

// The cells a printable character takes where the line is drawn: each
// platform's console has its own idea (cell_width, or the terminal's own).
using CellWidth = int (*)(char32_t);

// The cells that `text` takes, character by character, as `cells` counts
// them.
std::size_t cells_of(std::u32string_view text, CellWidth cells);

// Whether `character` is a control character (C0, DEL, C1) or no character
// at all (a lone surrogate, beyond U+10FFFF).
bool is_control(char32_t character);

// The cells a character takes at the Windows console, which keeps one
// character a cell and composes nothing: as cell_width(), but a mark that
// combines takes a cell of its own there, where a terminal puts it over
// the character before.
int cells_at_windows_console(char32_t character);

}  // namespace terminal
