#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace client {

// The longest time limit taken; a longer one is taken as this, as a limit
// that no run reaches (about 31 years).
constexpr std::chrono::seconds longest_time_limit{1'000'000'000};

// A time limit in seconds, as --timeout takes it: a decimal number above
// 0, written with the digits 0 to 9 and at most one point ("2", "2.5",
// ".5", "30."), in whole milliseconds, rounded up so that no limit above
// 0 becomes 0. None for anything else: a sign, blanks, an exponent, 0.
std::optional<std::chrono::milliseconds> read_seconds(std::string_view text);

}  // namespace client
