#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace terminal {

// Text bound for the terminal, read in the user's character encoding (see
// encoding.h). What comes from outside, file names above all,
// is data: it is measured in the cells it takes, and shown so that it can
// never steer the terminal.

// Whether every byte of `text` belongs to a character of the user's
// encoding and none is a control character: text that may go into the
// line being edited as it stands.
bool is_plain_text(std::string_view text);

// A file's name as it can be shown: as visible() shows it, but with the
// backslashes between a Windows path's folders as they are.
std::string visible_name(std::string_view name);

// `text` as it can be shown: a control character, and a byte that is no
// character, become escapes ("\n", "\t", "\033", "\351"), and a backslash
// "\\", as `ls -b` shows names.
std::string visible(std::string_view text);

// The cells `text` takes at the terminal: a wide character two, a
// combining one none, anything not printable one.
std::size_t cells(std::string_view text);

// The longest start of `text` that fits in `width` cells, never cut inside
// a character.
std::string_view fit_cells(std::string_view text, std::size_t width);

}  // namespace terminal
