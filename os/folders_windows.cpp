/*
 * Lists a folder with a wide wildcard search and converts names both ways through the console's
 * code page. The folder's name is widened into a pattern, and each name found is narrowed by
 * entry(), which also notes whether the narrow form is exact.
 */
#include "os/folders.h"

#include "os/owned.h"
#include "os/utf16_windows.h"

#include <windows.h>

namespace os {
namespace {

// A search handle is closed with FindClose, not CloseHandle, and a failed search is
// INVALID_HANDLE_VALUE, not null.
struct SearchClosing {
    using handle = HANDLE;
    static handle invalid() { return INVALID_HANDLE_VALUE; }
    static void close(handle h) { FindClose(h); }
};

// `name` in `code_page`, each character it has no form for as "?".
FolderEntry entry(const WIN32_FIND_DATAW& found, unsigned code_page) {
    const wchar_t* name = found.cFileName;
    const bool utf8 = code_page == CP_UTF8;
    // Without NO_BEST_FIT a character could turn into a lookalike and still pass as exact. For
    // UTF-8 the system takes neither that flag nor the default-character arguments, so both are
    // null there.
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL defaulted = FALSE;
    char bytes[MAX_PATH * 4];
    int size = WideCharToMultiByte(code_page, flags, name, -1, bytes, sizeof bytes,
                                   utf8 ? nullptr : "?", utf8 ? nullptr : &defaulted);
    bool exact = size > 0 && !defaulted;
    // The second try, without the strict flag, puts a replacement character there; exact is
    // already false.
    if (size <= 0)  // a lone surrogate, in UTF-8
        size = WideCharToMultiByte(code_page, 0, name, -1, bytes, sizeof bytes, nullptr, nullptr);
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The size counts the terminator, as the length given was -1: "abc" gives 4, and 3 bytes are
    // kept.
    return {size > 0 ? std::string(bytes, static_cast<std::size_t>(size - 1)) : std::string(),
            folder, exact && size > 0};
}

}  // namespace

std::vector<FolderEntry> folder_entries(const std::string& folder) {
    const unsigned code_page = console_code_page();
    std::wstring pattern = from_code_page(folder, code_page);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found;
    const Owned<SearchClosing> search(FindFirstFileW(pattern.c_str(), &found));
    if (!search.valid())
        return entries;
    // FindFirstFileW has already filled in the first entry, so it is used before the next is asked
    // for.
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back(entry(found, code_page));
    } while (FindNextFileW(search.get(), &found));
    return entries;
}

}  // namespace os
