#include "os/files.h"
#include "os/owned.h"

#include "os/utf16_windows.h"

#include <io.h>
#include <windows.h>

#include <climits>

namespace os {

std::FILE* open_for_writing(const std::string& name, bool typed_at_console) {
    if (!typed_at_console)
        return std::fopen(name.c_str(), "w");
    return ::_wfopen(from_code_page(name, console_code_page()).c_str(), L"w");
}

std::string error_text(int error) {
    wchar_t* words = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::string text = n ? to_utf8(std::wstring_view(words, n)) : std::string();
    ::LocalFree(words);
    // As a sentence ends in the messages' own words: "...: Access denied".
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text.empty() ? "error " + std::to_string(error) : text;
}

void DescriptorClosing::close(int fd) {
    ::_close(fd);
}

int descriptor_of(std::FILE* file) {
    return ::_fileno(file);
}

bool stream_holds_output(std::FILE*) {
    return true;
}

// _write translates line ends for a descriptor opened in text mode.
long long write_some(int fd, const char* data, std::size_t length) {
    return ::_write(fd, data, static_cast<unsigned>(length < INT_MAX ? length : INT_MAX));
}

// Windows raises no SIGPIPE: a write to a pipe without a reader only fails.
bool can_break_pipe(int) {
    return false;
}

int write_all_to_pipe(int fd, const char* data, std::size_t length) {
    return write_all(fd, data, length);
}

// Windows has no file-size limit that ends a process.
void let_file_size_limit_fail_writes() {}

}  // namespace os
