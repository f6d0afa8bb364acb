#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// What Tab does to the line typed so far.
struct Completion {
    std::string insert;                // text to insert at the cursor, as text
    bool several = false;              // more than one name fits what is typed
    std::vector<std::string> choices;  // those names as they can be shown, when asked for
};

// Tab where no file name is being typed (`name`, where the line's file name
// begins, is npos or past the cursor) is a tab, as a script would send it.
// Else the text typed from `name` on is the start of a file name, taken
// verbatim, its folders split at "/" (and on Windows at "\" too): a
// unique match is completed (a folder with its "/"), several are completed
// as far as they agree, and when they agree no further, `listing` (a
// second Tab) asks for them as choices, each with its control characters
// shown as escapes. No space is ever added: it would be part of the name.
// What would be inserted is only ever plain text in the user's encoding: a
// name that holds a control character or a byte that is no character is
// not completed, as where nothing fits; nor is one that begins with a
// space right after the mark, where spaces are skipped.
Completion complete_at_tab(std::string_view before_cursor, std::size_t name, bool listing);

// Tab as a line editor takes it, press after press: a second Tab where the
// first fit several names, with nothing typed between, lists them.
class TabPresses {
public:
    Completion press(std::string_view before_cursor, std::size_t name);

private:
    std::string after_several_;  // the line before the cursor after such a Tab
};

}  // namespace terminal
