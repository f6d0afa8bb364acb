#include "os/folders.h"

#include "os/console.h"

#include <windows.h>

namespace os {
namespace {

std::wstring wide(const std::string& text, unsigned code_page) {
    const int size =
        MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), converted.data(),
                        size);
    return converted;
}

// `name` in `code_page`, each character it has no form for as "?".
FolderEntry entry(const WIN32_FIND_DATAW& found, unsigned code_page) {
    const wchar_t* name = found.cFileName;
    const bool utf8 = code_page == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL defaulted = FALSE;
    char bytes[MAX_PATH * 4];
    int size = WideCharToMultiByte(code_page, flags, name, -1, bytes, sizeof bytes,
                                   utf8 ? nullptr : "?", utf8 ? nullptr : &defaulted);
    bool exact = size > 0 && !defaulted;
    if (size <= 0)  // a lone surrogate, in UTF-8
        size = WideCharToMultiByte(code_page, 0, name, -1, bytes, sizeof bytes, nullptr, nullptr);
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return {size > 0 ? std::string(bytes, static_cast<std::size_t>(size - 1)) : std::string(),
            folder, exact && size > 0};
}

}  // namespace

std::vector<FolderEntry> folder_entries(const std::string& folder) {
    const unsigned code_page = console_code_page();
    std::wstring pattern = wide(folder, code_page);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back(entry(found, code_page));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

}  // namespace os
