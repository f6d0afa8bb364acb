#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace client {

// What Tab does to the line typed so far.
struct Completion {
    std::string insert;                // text to insert at the cursor
    bool several = false;              // more than one name fits what is typed
    std::vector<std::string> choices;  // those names, when `listing` asked for them
};

// Tab before the line's first ">" is a tab, as a script would send it.
// After it, the text typed since the ">" (less leading spaces, as the
// redirection reads it) is the start of a file name, taken verbatim: a
// unique match is completed (a folder with its "/"), several are completed
// as far as they agree, and when they agree no further, `listing` (a
// second Tab) asks for them as choices. No space is ever added: it would be part of the name.
Completion complete_at_tab(std::string_view before_cursor, bool listing);

}  // namespace client
