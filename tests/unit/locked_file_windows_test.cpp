// The history's Windows half on real files: processes sharing the file,
// the lock file that lets it be replaced, names that are no regular file,
// and an append that fails part way. Its own main: run with
// --type-history-lines it is one of the sessions that the tests start.
#include "os/error_text.h"
#include "os/locked_file.h"
#include "support/numbered_lines.h"
#include "support/row_names.h"
#include "support/scratch_folder.h"
#include "terminal/history_file.h"
#include "tools/history-sessions/session_lines.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace {

using terminal::HistoryFile;
using testing_support::numbered;
using testing_support::ScratchFolder;
using testing_support::test_name_of;

std::wstring wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// --- processes sharing the file ---

// Sessions wait for this event before they type, so that they type at once.
std::wstring go_event_name(DWORD parent) {
    return L"Local\\console-client-history-test-go-" + std::to_wstring(parent);
}

// One session: loads the history at `path`, says so, waits for the go,
// types `count` lines as session `session`; 0 unless it was told of a
// failure.
int type_history_lines(const std::string& path, int session, int count, DWORD parent) {
    HistoryFile history({path, false});
    const HANDLE go = ::OpenEventW(SYNCHRONIZE, FALSE, go_event_name(parent).c_str());
    std::fputs("loaded\n", stdout);
    std::fflush(stdout);
    if (!go || ::WaitForSingleObject(go, 60000) != WAIT_OBJECT_0)
        return 2;
    ::CloseHandle(go);
    for (int i = 0; i < count; ++i)
        history.append(history_sessions::session_line(session, i));
    return history.take_warning().empty() ? 0 : 1;
}

// A session started as a process of its own, its output read through a
// pipe ("loaded" once it has loaded).
class Session {
public:
    Session(const std::string& path, int session, int count) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE write_end = nullptr;
        if (!::CreatePipe(&output_, &write_end, &inherited, 0))
            return;
        ::SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        wchar_t self[MAX_PATH];
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(self) + L"\" --type-history-lines \"" +
                               wide(path) + L"\" " + std::to_wstring(session) + L" " +
                               std::to_wstring(count) + L" " +
                               std::to_wstring(::GetCurrentProcessId());
        STARTUPINFOW start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdOutput = write_end;
        start.hStdError = write_end;
        start.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        PROCESS_INFORMATION process{};
        if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &start, &process)) {
            process_ = process.hProcess;
            ::CloseHandle(process.hThread);
        }
        ::CloseHandle(write_end);
    }
    ~Session() {
        if (process_)
            ::CloseHandle(process_);
        if (output_)
            ::CloseHandle(output_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool started() const { return process_ != nullptr; }
    // Reads its output until it says "loaded" (or ends).
    bool loaded() {
        std::string text;
        char byte;
        DWORD n = 0;
        while (text.find("loaded") == std::string::npos &&
               ::ReadFile(output_, &byte, 1, &n, nullptr) && n == 1)
            text += byte;
        return text.find("loaded") != std::string::npos;
    }
    // Its exit status; -1 when it did not end within the limit.
    int status() {
        DWORD code = 0;
        if (::WaitForSingleObject(process_, 120000) != WAIT_OBJECT_0 ||
            !::GetExitCodeProcess(process_, &code))
            return -1;
        return static_cast<int>(code);
    }

private:
    HANDLE process_ = nullptr;
    HANDLE output_ = nullptr;
};

// Two processes type at once into a file of 1,000 lines: the one that
// appends the 2,000th line trims the file while the other waits for the
// lock, and the newest 1,000 lines, theirs, are all kept in their order.
TEST(WindowsHistory, TwoProcessesTypingAtOnceLoseNoLine) {
    ScratchFolder dir;
    dir.write("history", numbered("old ", 0, 1000));
    const HANDLE go =
        ::CreateEventW(nullptr, TRUE, FALSE, go_event_name(::GetCurrentProcessId()).c_str());
    ASSERT_TRUE(go);
    constexpr int each = 500;
    Session first(dir.file("history"), 0, each), second(dir.file("history"), 1, each);
    ASSERT_TRUE(first.started() && second.started());
    EXPECT_TRUE(first.loaded());
    EXPECT_TRUE(second.loaded());
    ::SetEvent(go);
    EXPECT_EQ(first.status(), 0) << "the first session was told of a failure";
    EXPECT_EQ(second.status(), 0) << "the second session was told of a failure";
    ::CloseHandle(go);

    const history_sessions::SessionLines lines =
        history_sessions::tally_session_lines(dir.file("history"), 2, [](int) { return each; });
    EXPECT_EQ(lines.lost, 0u) << "of " << lines.typed;
    EXPECT_EQ(lines.misplaced, 0u);
    EXPECT_EQ(dir.read("history").find("old "), std::string::npos) << "the trim was done";
    EXPECT_EQ(dir.names(), (std::set<std::string>{"history", "history.lock"}));
}

// --- the lock file ---

// Where the lock file cannot be opened (here a folder holds its name),
// lines are appended under the file's own lock; the file cannot be
// replaced, which is told once.
TEST(WindowsHistory, WithoutItsLockFileTheHistoryIsAppendedToButNotTrimmed) {
    ScratchFolder dir;
    const std::string before = numbered("old ", 0, 1500), path = dir.file("history");
    dir.write("history", before);
    ASSERT_TRUE(::CreateDirectoryW(wide(dir.file("history.lock")).c_str(), nullptr));
    HistoryFile history({path, false});
    EXPECT_EQ(history.take_warning(), "Could not write history file \"" + path + "\": " +
                                          os::error_text(os::platform_code(ERROR_ACCESS_DENIED)));
    history.append("new");
    history.append("newer");
    EXPECT_EQ(history.take_warning(), "");
    EXPECT_EQ(dir.read("history"), before + "new\nnewer\n");
    EXPECT_EQ(history.lines().size(), HistoryFile::keep);
}

// --- names that are no regular file ---

struct Irregular {
    const char* label;
    bool folder;  // else the null device
};

void PrintTo(const Irregular& c, std::ostream* out) {
    *out << c.label;
}

const Irregular irregulars[] = {
    {"the null device", false},
    {"a folder", true},
};

class WindowsIrregularHistory : public ::testing::TestWithParam<Irregular> {};

TEST_P(WindowsIrregularHistory, CostsTheWarningAndTheHistoryGoesOn) {
    const Irregular& c = GetParam();
    ScratchFolder dir;
    std::string path = "NUL";
    if (c.folder) {
        path = dir.file("history");
        ASSERT_TRUE(::CreateDirectoryW(wide(path).c_str(), nullptr));
    }
    HistoryFile history({path, false});
    history.append("one");
    history.append("two");
    EXPECT_EQ(history.take_warning(),
              "Could not read history file \"" + path + "\": Not a regular file");
    EXPECT_EQ(history.lines(), (std::deque<std::string>{"one", "two"}));
    if (c.folder) {
        EXPECT_EQ(dir.names(), std::set<std::string>{"history"}) << "no lock file made beside it";
    }
}

INSTANTIATE_TEST_SUITE_P(Names, WindowsIrregularHistory, ::testing::ValuesIn(irregulars),
                         testing_support::row_name<Irregular>);

// --- an append that fails part way ---

// Whether one byte can be written at `offset` of a scratch file.
bool writable_at(const std::wstring& scratch, std::uint64_t offset) {
    const HANDLE h = ::CreateFileW(scratch.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    const bool wrote = ::WriteFile(h, "x", 1, &written, &at) && written == 1;
    ::CloseHandle(h);
    ::DeleteFileW(scratch.c_str());
    return wrote;
}

// The size past which no file can grow here; 0 when there is no limit
// (ctest runs this test under one: ulimit -f, Wine's process being a
// POSIX one).
std::uint64_t file_size_limit(const std::wstring& scratch) {
    std::uint64_t low = 0, high = std::uint64_t(1) << 40;
    if (writable_at(scratch, high))
        return 0;
    while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        (writable_at(scratch, middle) ? low : high) = middle;
    }
    return high;
}

TEST(WindowsHistoryUnderAFileSizeLimit, AnAppendThatFailsPartWayIsUndone) {
    ScratchFolder dir;
    const std::uint64_t limit = file_size_limit(wide(dir.file("probe")));
    if (limit == 0)
        GTEST_SKIP() << "runs under a file-size limit, as ctest runs it";
    const std::uint64_t size = limit - 10;  // the line's first 10 bytes fit
    {
        const HANDLE h = ::CreateFileW(wide(dir.file("history")).c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(size);
        ASSERT_TRUE(::SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(h));
        ::CloseHandle(h);
    }
    os::LockedFile file;
    ASSERT_EQ(file.open(dir.file("history"), os::LockedFile::Access::write), 0);
    EXPECT_NE(file.append("a line past the size limit\n"), 0);
    EXPECT_EQ(file.size(), size);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(
        ::GetFileAttributesExW(wide(dir.file("history")).c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(std::uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow, size)
        << "what was written is cut off again";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--type-history-lines")
        return type_history_lines(argv[2], std::atoi(argv[3]), std::atoi(argv[4]),
                                  static_cast<DWORD>(std::strtoul(argv[5], nullptr, 10)));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
