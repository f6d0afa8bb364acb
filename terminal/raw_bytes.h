// A byte that is no character of the user's encoding, kept in a line's
// text as itself: it stands for one code point of the low surrogates,
// which no encoding ever decodes to, so that the line's text turns back
// into the very bytes it came from.
#pragma once

namespace terminal {

constexpr char32_t kept_byte(unsigned char byte) {
    return 0xDC00 + byte;
}
constexpr bool is_kept_byte(char32_t c) {
    return c >= 0xDC00 && c <= 0xDCFF;
}
constexpr unsigned char byte_kept(char32_t c) {
    return static_cast<unsigned char>(c - 0xDC00);
}

}  // namespace terminal
