// The entries of a folder, for completing file names at the terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os {

// What splits a path's folders.
#ifdef _WIN32
constexpr std::string_view folder_separators = "/\\";
#else
constexpr std::string_view folder_separators = "/";
#endif

struct FolderEntry {
    std::string name;  // in the encoding the terminal's line holds
    bool folder;
    // False where the name has a character that encoding cannot hold (on
    // Windows, where names are wide and the line is in the console's code
    // page): the name shows that character as "?", which no Windows name
    // holds, and it cannot be typed.
    bool exact;
};

// The entries of `folder` ("." for the current one), but "." and "..";
// none when it cannot be read. On POSIX the names are their bytes; on
// Windows `folder` and the names are in the console's input code page.
std::vector<FolderEntry> folder_entries(const std::string& folder);

}  // namespace os
