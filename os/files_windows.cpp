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

void DescriptorClosing::close(int fd) {
    ::_close(fd);
}

int descriptor_of(std::FILE* file) {
    return ::_fileno(file);
}

// The console is a character device with a console mode; the null device
// has none.
OutputKind output_kind(int fd) {
    const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE)
        return OutputKind::other;
    DWORD mode = 0;
    switch (::GetFileType(h)) {
        case FILE_TYPE_DISK:
            return OutputKind::regular_file;
        case FILE_TYPE_PIPE:
            return OutputKind::pipe;
        case FILE_TYPE_CHAR:
            return ::GetConsoleMode(h, &mode) ? OutputKind::terminal : OutputKind::character_device;
        default:
            return OutputKind::other;
    }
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

std::error_code write_all_to_pipe(int fd, const char* data, std::size_t length) {
    return write_all(fd, data, length);
}

// Windows has no file-size limit that ends a process.
void let_file_size_limit_fail_writes() {}

}  // namespace os
