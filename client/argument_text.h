#pragma once

#include <string>
#include <string_view>

namespace client {

// An argument as a message names it: in double quotes, shown so that it
// cannot steer the terminal (control characters as escapes), and cut,
// with "...", where it is too long to tell it by.
std::string quoted_argument(std::string_view text);

}  // namespace client
