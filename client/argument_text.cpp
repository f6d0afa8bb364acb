#include "client/argument_text.h"

#include "terminal/display_text.h"

namespace client {
namespace {

// Enough of a wrong argument to tell it by; the rest is cut off.
constexpr std::size_t shown_cells = 24;

}  // namespace

std::string quoted_argument(std::string_view text) {
    const std::string_view start = terminal::fit_cells(text, shown_cells);
    std::string shown = terminal::visible(start);
    if (start.size() < text.size())
        shown += "...";
    return '"' + shown + '"';
}

}  // namespace client
