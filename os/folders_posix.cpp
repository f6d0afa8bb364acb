/*
 * Lists a folder with directory_iterator, which itself leaves out "." and "..".
 */
#include "os/folders.h"

#include <filesystem>
#include <system_error>

namespace os {

std::vector<FolderEntry> folder_entries(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<FolderEntry> entries;
    std::error_code error;
    // The error_code forms do not throw for a failed read: it ends the loop, and the entries read
    // before it are kept.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code no_type;
        // A link to a folder counts as a folder; a type that cannot be read counts as none.
        entries.push_back({it->path().filename().string(), it->is_directory(no_type), true});
    }
    return entries;
}

}  // namespace os
