#pragma once

#include <string_view>

// Character classes of the default "C" locale, and the decimal numbers made
// of them, fixed here so that no locale setting can change what a digit or
// a blank is.
namespace net {

inline bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

inline bool is_space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The number that `text` names in decimal digits and nothing else, held
// at `most` + 1 so that no count of digits can overflow it (leading zeros
// add nothing); -1 when `text` is empty or holds anything but digits.
inline long decimal_number(std::string_view text, long most) {
    if (text.empty())
        return -1;
    long value = 0;
    for (const char c : text) {
        if (!is_digit(static_cast<unsigned char>(c)))
            return -1;
        value = value * 10 + (c - '0');
        if (value > most)
            value = most + 1;
    }
    return value;
}

}  // namespace net
