#pragma once

// Character classes of the default "C" locale, fixed here so that no
// locale setting can change what a digit or a blank is.
namespace net {

inline bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

inline bool is_space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace net
