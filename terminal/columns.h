#pragma once

#include <string>
#include <vector>

namespace terminal {

// `names` (at least one, each without control characters) in columns
// across `width` cells, filled row by row as a shell lists its choices,
// each row ending in a newline.
std::string in_columns(const std::vector<std::string>& names, int width);

}  // namespace terminal
