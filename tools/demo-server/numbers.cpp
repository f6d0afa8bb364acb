/*
 * Converts typed text to 32-bit numbers and back. The two directions do not mirror each other:
 * format_number's "0b101" is refused by parse_number, and its "017" is read as decimal 17.
 */
#include "numbers.h"

#include <algorithm>

namespace demo {
namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Above either base, so the caller's `digit >= base` refuses the character.
    return 99;
}

}  // namespace

std::optional<std::uint32_t> parse_number(const std::string& text) {
    int base = 10;
    std::size_t start = 0;
    // A bare "0x" is too short for this, stays decimal and fails at its 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    }
    if (start == text.size())
        return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        int digit = digit_value(text[i]);
        if (digit >= base)
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Tested at each digit, so the 64-bit product can never wrap.
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::string format_number(std::uint32_t value, int radix) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // Runs at least once, so that 0 gives "0". Digits come lowest first: 6 in radix 2 collects
    // "011", reversed to "110".
    do {
        text += digits[value % static_cast<std::uint32_t>(radix)];
        value /= static_cast<std::uint32_t>(radix);
    } while (value != 0);
    std::reverse(text.begin(), text.end());
    switch (radix) {
        case 2:
            return "0b" + text;
        case 8:
            return text == "0" ? text : "0" + text;
        case 16:
            return "0x" + text;
        default:
            return text;
    }
}

}  // namespace demo
