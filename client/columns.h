#pragma once

#include <string>
#include <vector>

namespace client {

// `names` in columns across `width`, filled row by row as a shell lists
// its choices, each row ending in a newline.
std::string in_columns(const std::vector<std::string>& names, int width);

}  // namespace client
