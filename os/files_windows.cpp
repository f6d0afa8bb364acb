#include "os/files.h"
#include "os/owned.h"

#include "os/console.h"

#include <io.h>
#include <windows.h>

#include <climits>

namespace os {

std::FILE* open_for_writing(const std::string& name, bool typed_at_console) {
    if (!typed_at_console)
        return std::fopen(name.c_str(), "w");
    const unsigned code_page = console_code_page();
    const int size =
        MultiByteToWideChar(code_page, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    MultiByteToWideChar(code_page, 0, name.data(), static_cast<int>(name.size()), wide.data(),
                        size);
    return ::_wfopen(wide.c_str(), L"w");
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
