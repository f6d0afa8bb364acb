#include "os/locked_file.h"

#include "os/error_text.h"
#include "os/utf16_windows.h"
#include "os/write_all.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <vector>

namespace os {
namespace {

struct HandleClosing {
    using handle = HANDLE;
    static handle invalid() { return INVALID_HANDLE_VALUE; }
    static void close(handle h) { ::CloseHandle(h); }
};
using FileHandle = Owned<HandleClosing>;

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The byte that a lock covers: one far past any data, as a lock on data
// would keep other programs from reading the history meanwhile.
OVERLAPPED locked_byte() {
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFEu;
    at.OffsetHigh = 0x7FFFFFFFu;
    return at;
}

int lock(HANDLE h) {
    OVERLAPPED at = locked_byte();
    return ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) ? 0 : ::GetLastError();
}

void unlock(const FileHandle& h) {
    if (h.valid()) {
        OVERLAPPED at = locked_byte();
        ::UnlockFileEx(h.get(), 0, 1, 0, &at);
    }
}

OVERLAPPED at_offset(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// GetLastError's number, as every call here returns; a write that wrote
// nothing (os/write_all.h) is a write fault.
int write_all_at(HANDLE h, std::uint64_t offset, const char* data, std::size_t length) {
    const std::error_code error = write_all(
        data, length, [h, &offset](const char* from, std::size_t count, std::error_code& failure) {
            OVERLAPPED at = at_offset(offset);
            DWORD written = 0;
            const DWORD most = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
            if (!::WriteFile(h, from, most, &written, &at)) {
                failure = platform_code(static_cast<int>(::GetLastError()));
                return -1LL;
            }
            offset += written;
            return static_cast<long long>(written);
        });
    if (!error || error.category() == platform_category())
        return error.value();
    return ERROR_WRITE_FAULT;
}

// Asked without the volume's serial number, which costs a millisecond
// a call under Wine.
bool is_regular(HANDLE h) {
    FILE_STANDARD_INFO info{};
    return ::GetFileType(h) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandleEx(h, FileStandardInfo, &info, sizeof info) &&
           !info.Directory;
}

// The file's index on its volume, as fast: on NTFS its sequence number
// in it, so that no file made later has the same one.
std::uint64_t index_of(HANDLE h) {
    FILE_INTERNAL_INFORMATION info{};
    IO_STATUS_BLOCK status{};
    if (::NtQueryInformationFile(h, &status, &info, sizeof info, FileInternalInformation) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.IndexNumber.QuadPart);
}

// The file that `name` names, its links followed (so that a replace puts
// the new file at a link's target), or `name` itself where nothing is
// there yet and the file is to be made.
int follow_links(const std::wstring& name, LockedFile::Access access, std::wstring& target) {
    target = name;
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const int error = static_cast<int>(::GetLastError());
        return names_nothing(error) && access == LockedFile::Access::write ? 0 : error;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return not_a_regular_file;
    FileHandle h(::CreateFileW(name.c_str(), 0, share_all, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!h.valid())
        return static_cast<int>(::GetLastError());
    if (!is_regular(h.get()))
        return not_a_regular_file;
    std::vector<wchar_t> final_name(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(h.get(), final_name.data(),
                                                    static_cast<DWORD>(final_name.size()), 0);
        if (n == 0)
            return 0;  // the name as it was given, then
        if (n < final_name.size()) {
            target.assign(final_name.data(), n);
            return 0;
        }
        final_name.resize(n + 1);
    }
}

int make_temporary(const std::string& target, std::wstring& name, FileHandle& fresh) {
    for (unsigned attempt = 0; attempt < LockedFile::temporary_attempts; ++attempt) {
        if (!to_utf16(LockedFile::temporary_name(target, attempt), name))
            return ERROR_NO_UNICODE_TRANSLATION;
        fresh.reset(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (fresh.valid())
            return 0;
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return static_cast<int>(error);
    }
    return ERROR_FILE_EXISTS;
}

// Where the folders of `path` begin: past a drive ("C:\"), a share
// ("\\server\share\") or the long-name prefix ("\\?\C:\").
std::size_t first_folder(const std::wstring& path) {
    std::size_t at = 0;
    if (path.rfind(L"\\\\?\\", 0) == 0)
        at = 4;
    else if (path.rfind(L"\\\\", 0) == 0)
        return path.find_first_of(L"\\/", path.find_first_of(L"\\/", 2) + 1);
    if (path.size() >= at + 2 && path[at + 1] == L':')
        at += 2;
    return at;
}

}  // namespace

struct LockedFile::Held {
    FileHandle lock_file;     // NAME.lock, locked; invalid when it could not be opened...
    int lock_file_error = 0;  // ...for this reason
    FileHandle file;          // locked too
    std::wstring target;      // the name, its links followed
    std::uint64_t size = 0;
};

bool names_nothing(int error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

int make_folders_for(const std::string& path) {
    std::wstring wide;
    if (!to_utf16(path, wide))
        return ERROR_NO_UNICODE_TRANSLATION;
    for (std::size_t at = wide.find_first_of(L"\\/", first_folder(wide) + 1);
         at != std::wstring::npos; at = wide.find_first_of(L"\\/", at + 1)) {
        const std::wstring folder = wide.substr(0, at);
        if (::CreateDirectoryW(folder.c_str(), nullptr))
            continue;
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return static_cast<int>(error);
    }
    return 0;
}

LockedFile::LockedFile() = default;

// Let go explicitly: a lock that its handle's close lets go may stay a
// while longer.
void LockedFile::let_go() {
    if (held_) {
        unlock(held_->file);
        held_->file.reset();
        unlock(held_->lock_file);
    }
    held_.reset();
}

LockedFile::~LockedFile() {
    let_go();
}

// Waiting for the lock file's lock, this process holds no handle to the
// file, so the process that holds the lock can replace it.
int LockedFile::open(const std::string& path, Access access) {
    let_go();
    held_ = std::make_unique<Held>();
    std::wstring name;
    if (!to_utf16(path, name))
        return ERROR_NO_UNICODE_TRANSLATION;
    if (int error = follow_links(name, access, held_->target))
        return error;
    const std::wstring lock_name = held_->target + L".lock";
    held_->lock_file.reset(::CreateFileW(lock_name.c_str(), GENERIC_READ | GENERIC_WRITE, share_all,
                                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held_->lock_file.valid())
        held_->lock_file_error = static_cast<int>(::GetLastError());
    else if (int error = lock(held_->lock_file.get()))
        return error;
    const bool write = access == Access::write;
    held_->file.reset(::CreateFileW(
        held_->target.c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0), share_all, nullptr,
        write ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held_->file.valid())
        return static_cast<int>(::GetLastError());
    if (!is_regular(held_->file.get()))
        return not_a_regular_file;
    if (int error = lock(held_->file.get()))
        return error;
    LARGE_INTEGER size{};  // under the lock: another process may have appended since
    if (!::GetFileSizeEx(held_->file.get(), &size))
        return static_cast<int>(::GetLastError());
    held_->size = static_cast<std::uint64_t>(size.QuadPart);
    return 0;
}

std::uint64_t LockedFile::size() const {
    return held_->size;
}

int LockedFile::read_at(std::uint64_t offset, char* buffer, std::size_t length,
                        std::size_t& got) const {
    OVERLAPPED at = at_offset(offset);
    DWORD n = 0;
    const DWORD most = static_cast<DWORD>(std::min<std::size_t>(length, 1u << 30));
    got = 0;
    if (!::ReadFile(held_->file.get(), buffer, most, &n, &at)) {
        const DWORD error = ::GetLastError();
        return error == ERROR_HANDLE_EOF ? 0 : static_cast<int>(error);
    }
    got = n;
    return 0;
}

int LockedFile::append(std::string_view text) {
    const HANDLE h = held_->file.get();
    if (int error = write_all_at(h, held_->size, text.data(), text.size())) {
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(held_->size);
        if (::SetFilePointerEx(h, end, nullptr, FILE_BEGIN))
            ::SetEndOfFile(h);
        return error;
    }
    held_->size += text.size();
    return 0;
}

// The volume is the target's: the same name, so the same volume.
FileMark LockedFile::mark() const {
    FileMark mark;
    mark.index_ = index_of(held_->file.get());
    mark.valid_ = mark.index_ != 0;
    return mark;
}

bool LockedFile::is(const FileMark& mark) const {
    return mark.valid_ && mark.index_ == index_of(held_->file.get());
}

// The file is closed before the move: an open file cannot be replaced.
int LockedFile::replace(const std::string& text, FileMark& fresh) {
    if (!held_->lock_file.valid())
        return held_->lock_file_error;
    std::wstring name;
    FileHandle file;
    if (int error = make_temporary(to_utf8(held_->target), name, file))
        return error;
    int error = write_all_at(file.get(), 0, text.data(), text.size());
    if (error == 0 && !::FlushFileBuffers(file.get()))
        error = static_cast<int>(::GetLastError());
    const std::uint64_t index = index_of(file.get());
    file.reset();
    unlock(held_->file);
    held_->file.reset();
    if (error == 0 && !::MoveFileExW(name.c_str(), held_->target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = static_cast<int>(::GetLastError());
    if (error) {
        ::DeleteFileW(name.c_str());
        return error;
    }
    fresh = FileMark();
    fresh.index_ = index;
    fresh.valid_ = index != 0;
    return 0;
}

std::string LockedFile::temporary_name(const std::string& target, unsigned attempt) {
    return target + ".new-" + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(attempt);
}

}  // namespace os
