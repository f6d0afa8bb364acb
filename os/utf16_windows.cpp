/*
 * Converts between UTF-8, other code pages and UTF-16 by asking the Windows API twice: first for
 * the length, then for the text into a string of just that size. Only to_utf16 tells failure apart
 * from empty text; the other two return an empty string for both.
 */
#include "os/utf16_windows.h"

#include <windows.h>

#include <climits>

namespace os {

bool to_utf16(std::string_view utf8, std::wstring& wide) {
    wide.clear();
    // The API takes a length of zero as an error, so empty text is answered here, as a success.
    if (utf8.empty())
        return true;
    if (utf8.size() > INT_MAX)
        return false;
    const int length = static_cast<int>(utf8.size());
    const int units =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (units <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(units));
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(),
                                 units) == units;
}

std::wstring from_code_page(std::string_view text, unsigned code_page) {
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    // Without MB_ERR_INVALID_CHARS a bad byte does not fail the whole text.
    const int units = ::MultiByteToWideChar(code_page, 0, text.data(), length, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(code_page, 0, text.data(), length, wide.data(), units);
    return wide;
}

std::string to_utf8(std::wstring_view wide) {
    if (wide.empty() || wide.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(wide.size());
    const int bytes =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

}  // namespace os
