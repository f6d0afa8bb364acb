/*
 * Builds the messages that carry a run-time value, returning them unprinted.
 */
#include "terminal/messages.h"

#include "terminal/display_text.h"

namespace terminal::messages {

// Only `name` passes through visible_name(); `what` and `reason` go in unchanged.
std::string about_file(std::string_view what, const std::string& name, std::string_view reason) {
    std::string text(what);
    text += " \"";
    text += visible_name(name);
    text += "\": ";
    text += reason;
    return text;
}

// The count has no digit grouping: 2000, not 2,000.
std::string display_all(std::size_t count) {
    return "Display all " + std::to_string(count) + " possibilities? (y or n)";
}

}  // namespace terminal::messages
