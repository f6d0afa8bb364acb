/*
 * Turns bytes of a code page into code points and back. Both decoding functions loop over
 * first_character, which tells how many bytes to drop, so a bad byte costs one byte and decoding
 * goes on right after it. Encoding splits the text at kept bytes: the runs between them go through
 * UTF-16 and the system's conversion, and the kept bytes are put back unchanged.
 */
#include "terminal/code_page_windows.h"

#include "terminal/raw_bytes.h"

#include <windows.h>

#include <algorithm>

namespace terminal {
namespace {

constexpr unsigned utf8 = CP_UTF8;
constexpr char32_t replacement = 0xFFFD;

// One UTF-8 character by hand: the system's conversion of a lone piece
// cannot tell a cut character from an invalid one.
std::optional<char32_t> first_utf8(std::string_view bytes, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    length = 1;
    if (lead < 0x80)
        return lead;
    // Leads 0x80 to 0xC1 are continuation bytes or could begin only overlong forms; above 0xF4 the
    // value would pass U+10FFFF.
    std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (size == 0 || lead > 0xF4 || bytes.size() < size)
        return std::nullopt;
    // The mask keeps the lead's share of the value: for E2 82 AC, size 3, 0x7F >> 3 is 0x0F and
    // leaves 2; the loop then makes 0x82 and 0x20AC.
    char32_t c = lead & (0x7F >> size);
    for (std::size_t i = 1; i < size; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // The smallest value each size may hold: E0 80 80 decodes to 0, below 0x800, and is refused as
    // overlong.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[size] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    length = size;
    return c;
}

// Characters alone, none of them a kept byte.
std::optional<std::string> encoded_characters(std::u32string_view text, unsigned code_page) {
    const std::wstring wide = to_utf16(text);
    // Empty when a kept byte opens the text or follows another; the API would fail on a length of
    // zero.
    if (wide.empty())
        return std::string();
    // UTF-8 has a form for every character; elsewhere the conversion says
    // where it had to put its default character instead.
    BOOL defaulted = FALSE;
    const DWORD flags = code_page == utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    // For UTF-8 the API fails unless this pointer is null.
    BOOL* asks = code_page == utf8 ? nullptr : &defaulted;
    const int size = WideCharToMultiByte(code_page, flags, wide.data(),
                                         static_cast<int>(wide.size()), nullptr, 0, nullptr, asks);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size <= 0 ||
        WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()),
                            bytes.data(), size, nullptr, asks) != size ||
        defaulted)
        return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<char32_t> first_character(std::string_view bytes, unsigned code_page,
                                        std::size_t& length) {
    if (code_page == utf8)
        return first_utf8(bytes, length);
    length = bytes.size() >= 2 && IsDBCSLeadByteEx(code_page, static_cast<BYTE>(bytes[0])) ? 2 : 1;
    wchar_t wide[2];
    const int count = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(),
                                          static_cast<int>(length), wide, 2);
    // A pair that fails gives back its second byte, which may begin a character itself.
    if (count != 1) {
        length = 1;
        return std::nullopt;
    }
    return static_cast<char32_t>(wide[0]);
}

std::u32string decoded(std::string_view text, unsigned code_page) {
    std::u32string characters;
    while (!text.empty()) {
        std::size_t length = 1;
        characters += first_character(text, code_page, length).value_or(replacement);
        text.remove_prefix(length);
    }
    return characters;
}

std::u32string decoded_keeping_bytes(std::string_view text, unsigned code_page) {
    std::u32string characters;
    while (!text.empty()) {
        std::size_t length = 1;
        characters += first_character(text, code_page, length)
                          .value_or(kept_byte(static_cast<unsigned char>(text[0])));
        text.remove_prefix(length);
    }
    return characters;
}

std::optional<std::string> encoded(std::u32string_view text, unsigned code_page) {
    std::string bytes;
    while (!text.empty()) {
        const auto run = static_cast<std::size_t>(
            std::find_if(text.begin(), text.end(), is_kept_byte) - text.begin());
        const std::optional<std::string> characters =
            encoded_characters(text.substr(0, run), code_page);
        if (!characters)
            return std::nullopt;
        bytes += *characters;
        if (run < text.size())
            bytes += static_cast<char>(byte_kept(text[run]));
        // After the last run no kept byte follows, and run + 1 would pass the end.
        text.remove_prefix(std::min(run + 1, text.size()));
    }
    return bytes;
}

std::wstring to_utf16(std::u32string_view text) {
    std::wstring wide;
    for (char32_t c : text) {
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its high part 0x3D gives D83D, its low ten bits
            // 0x200 give DE00.
            wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(c);
        }
    }
    return wide;
}

}  // namespace terminal
