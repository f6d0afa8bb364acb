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

}  // namespace os
