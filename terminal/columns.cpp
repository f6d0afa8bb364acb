/*
 * Lays names out in a grid whose columns are all as wide as the widest name plus two, measured in
 * cells, not bytes.
 */
#include "terminal/columns.h"

#include "terminal/display_text.h"

#include <algorithm>

namespace terminal {

std::string in_columns(const std::vector<std::string>& names, int width) {
    std::vector<std::size_t> widths;
    for (const std::string& name : names)
        widths.push_back(cells(name));
    const std::size_t column = *std::max_element(widths.begin(), widths.end()) + 2;
    // With a column of 10, width 35 gives 3 a row; width 8 still gives one.
    const std::size_t per_row = std::max<std::size_t>(1, static_cast<std::size_t>(width) / column);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool row_ends = (i + 1) % per_row == 0 || i + 1 == names.size();
        text += names[i];
        if (!row_ends)
            text.append(column - widths[i], ' ');
        else
            text += '\n';
    }
    return text;
}

}  // namespace terminal
