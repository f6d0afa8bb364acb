// Text at the edge of the Windows API: the client's text is UTF-8, the
// API's wide calls take UTF-16 (Windows only).
#pragma once

#include <string>
#include <string_view>

namespace os {

// False when `utf8` is no UTF-8 text (no name could be made of it).
bool to_utf16(std::string_view utf8, std::wstring& wide);
// A code unit that is no character (half a surrogate pair) becomes U+FFFD.
std::string to_utf8(std::wstring_view wide);
// The code page that the console's lines are typed in (its input code
// page; the system's ANSI code page where there is no console), asked
// once: no other program changes it while the client has the console.
// (On POSIX the locale tells the terminal's encoding.)
unsigned console_code_page();
// `text` in `code_page` (the console's, say) as the characters it stands for.
std::wstring from_code_page(std::string_view text, unsigned code_page);

}  // namespace os
