// Text in a Windows code page, as the console reads and writes it, and its
// characters as code points.
#pragma once

#include "os/utf16_windows.h"

#include <optional>
#include <string>
#include <string_view>

namespace terminal {

using os::console_code_page;

// The length of the character that `bytes` begins with in `code_page`
// (1 for a byte that begins none), and the code point it stands for, or
// none where it is no character of that code page.
std::optional<char32_t> first_character(std::string_view bytes, unsigned code_page,
                                        std::size_t& length);

// `text` as characters; each byte that is no character becomes U+FFFD.
std::u32string decoded(std::string_view text, unsigned code_page);
// The same, each such byte kept as itself (raw_bytes.h).
std::u32string decoded_keeping_bytes(std::string_view text, unsigned code_page);
// `text` in `code_page`, a byte kept as itself; none when a character of
// it has no form there (the console would send "?" for it).
std::optional<std::string> encoded(std::u32string_view text, unsigned code_page);

std::wstring to_utf16(std::u32string_view text);

}  // namespace terminal
