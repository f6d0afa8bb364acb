#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace demo {

// A number as typed: decimal digits, or "0x" and hex digits; at most 32 bits.
std::optional<std::uint32_t> parse_number(const std::string& text);

// `value` in C notation for `radix` (2 "0b101", 8 "017", 10 "15", 16 "0xf").
std::string format_number(std::uint32_t value, int radix);

}  // namespace demo
