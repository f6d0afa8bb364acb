// The history's rules on real files, on every platform: where it lives,
// which lines it keeps, what a start reads of a file, how a failure is
// told, and what sessions sharing the file keep of each other's lines.
#include "os/environment.h"
#include "os/locked_file.h"
#include "support/file_text.h"
#include "support/numbered_lines.h"
#include "support/row_names.h"
#include "support/scratch_folder.h"
#include "terminal/history_file.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using terminal::HistoryFile;
using terminal::HistoryLocation;
using testing_support::holds;
using testing_support::lines_of;
using testing_support::numbered;
using testing_support::ScratchFolder;
using testing_support::test_name_of;

// 'Could not WHAT history file "PATH": ', as the client words it before
// the system's reason.
std::string warning_start(const char* what, const std::string& path) {
    return std::string("Could not ") + what + " history file \"" + path + "\": ";
}

::testing::AssertionResult warns(const std::string& warning, const char* what,
                                 const std::string& path) {
    const std::string start = warning_start(what, path);
    if (warning.size() > start.size() && warning.compare(0, start.size(), start) == 0 &&
        warning.find('\n') == std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the warning is \"" << warning << "\"";
}

// --- where it lives ---

struct Place {
    const char* label;
    bool windows_rule;
    const char* chosen;
    const char* home;      // POSIX: XDG_STATE_HOME, HOME...
    const char* home_too;  // ...and the second; Windows: LOCALAPPDATA, unused
    std::string path;
    bool make_folders;
};

void PrintTo(const Place& c, std::ostream* out) {
    *out << c.label;
}

const Place places[] = {
    {"chosen file", false, "/tmp/h", "/s", "/home/u", "/tmp/h", false},
    {"chosen empty: nowhere", false, "", "/s", "/home/u", "", false},
    {"state home", false, nullptr, "/s", "/home/u", "/s/console-client/history", true},
    {"relative state home is ignored", false, nullptr, "s", "/home/u",
     "/home/u/.local/state/console-client/history", true},
    {"home", false, nullptr, nullptr, "/home/u", "/home/u/.local/state/console-client/history",
     true},
    {"nothing set: nowhere", false, nullptr, nullptr, nullptr, "", false},
    {"Windows: chosen file", true, "D:\\h", "C:\\Users\\u\\AppData\\Local", nullptr, "D:\\h",
     false},
    {"Windows: chosen empty: nowhere", true, "", "C:\\Users\\u\\AppData\\Local", nullptr, "",
     false},
    {"Windows: chosen NUL: nowhere", true, "nul", "C:\\Users\\u\\AppData\\Local", nullptr, "",
     false},
    {"Windows: local app data", true, nullptr, "C:\\Users\\u\\AppData\\Local", nullptr,
     "C:\\Users\\u\\AppData\\Local\\console-client\\history", true},
    {"Windows: nothing set: nowhere", true, nullptr, nullptr, nullptr, "", false},
};

class HistoryPlace : public ::testing::TestWithParam<Place> {};

TEST_P(HistoryPlace, IsChosenThenThePlatformsOwn) {
    const Place& c = GetParam();
    const HistoryLocation got = c.windows_rule
                                    ? terminal::history_location_in_app_data(c.chosen, c.home)
                                    : terminal::history_location(c.chosen, c.home, c.home_too);
    EXPECT_EQ(got.path, c.path);
    EXPECT_EQ(got.make_folders, c.make_folders);
}

INSTANTIATE_TEST_SUITE_P(Rules, HistoryPlace, ::testing::ValuesIn(places),
                         testing_support::row_name<Place>);

// Sets (or, with null, removes) a variable of this process's environment.
void set_variable(const char* name, const char* value) {
#ifdef _WIN32
    std::wstring wide_name(name, name + std::strlen(name));
    std::wstring wide_value = value ? std::wstring(value, value + std::strlen(value)) : L"";
    ::SetEnvironmentVariableW(wide_name.c_str(), value ? wide_value.c_str() : nullptr);
#else
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
#endif
}

// A variable set for as long as it lives, then as it was.
class Setting {
public:
    Setting(const char* name, const char* value)
        : name_(name), before_(os::environment_variable(name)) {
        set_variable(name, value);
    }
    ~Setting() { set_variable(name_, before_ ? before_->c_str() : nullptr); }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

// The default place on this platform, its folders made by the first line.
TEST(HistoryPlace, TheDefaultFoldersAreMadeWhereMissing) {
    ScratchFolder dir;
#ifdef _WIN32
    const char* base = "LOCALAPPDATA";
    const std::string want = dir.path() + "\\console-client\\history";
#else
    const char* base = "XDG_STATE_HOME";
    const std::string want = dir.path() + "/console-client/history";
#endif
    Setting chosen("CONSOLE_CLIENT_HISTORY", nullptr);
    Setting home(base, dir.path().c_str());
    const HistoryLocation location = terminal::history_location_from_environment();
    EXPECT_EQ(location.path, want);
    {
        HistoryFile history(location);
        history.append("help");
        EXPECT_EQ(history.take_warning(), "");
    }
    EXPECT_EQ(dir.read("console-client/history"), "help\n");
    Setting none("CONSOLE_CLIENT_HISTORY", "");
    EXPECT_EQ(terminal::history_location_from_environment().path, "") << "empty: nowhere";
}

// --- which lines it keeps ---

TEST(HistoryFile, KeepsTheLinesTypedAndNoOthers) {
    ScratchFolder dir;
    const std::string longest(HistoryFile::longest_line, 'x');
    const std::string path = dir.file("history");
    {
        HistoryFile history({path, false});
        history.append("help");
        history.append("help");  // a repeat of the line before is not kept
        history.append(" password 1234");
        history.append("");
        history.append(longest + "y");
        history.append(longest);
        history.append("read 0 16 > dump.txt");
        EXPECT_EQ(history.lines(),
                  (std::deque<std::string>{"help", longest, "read 0 16 > dump.txt"}));
        EXPECT_EQ(history.take_warning(), "");
    }
    EXPECT_EQ(dir.read("history"), "help\n" + longest + "\nread 0 16 > dump.txt\n")
        << "a line that starts with a space, or is too long, stays out of the file";
    HistoryFile again({path, false});
    EXPECT_EQ(again.lines(), (std::deque<std::string>{"help", longest, "read 0 16 > dump.txt"}));
}

// A name outside ASCII reaches the system whole (UTF-16 on Windows), the
// folders on the way made too.
TEST(HistoryFile, ANameOutsideAsciiIsTheFilesName) {
    ScratchFolder dir;
    const std::string folder = "\xc3\xa9tat \xe8\xaa\x9e";  // "état 語"
    const std::string path = dir.file(folder + "/history");
    {
        HistoryFile history({path, true});
        history.append("help");
        EXPECT_EQ(history.take_warning(), "");
    }
    EXPECT_EQ(dir.names(), std::set<std::string>{folder});
    EXPECT_EQ(dir.read(folder + "/history"), "help\n");
    EXPECT_EQ(HistoryFile({path, false}).lines(), std::deque<std::string>{"help"});
}

TEST(HistoryFile, KeepsTheNewestThousand) {
    ScratchFolder dir;
    dir.write("history", numbered("line ", 0, 1500));
    HistoryFile history({dir.file("history"), false});
    ASSERT_EQ(history.lines().size(), HistoryFile::keep);
    EXPECT_EQ(history.lines().front(), "line 500");
    EXPECT_EQ(history.lines().back(), "line 1499");
    EXPECT_TRUE(holds(dir.read("history"), numbered("line ", 500, 1000)))
        << "the file is trimmed too";

    for (int i = 0; i < 999; ++i)
        history.append("new " + std::to_string(i));
    EXPECT_TRUE(holds(dir.read("history"), numbered("line ", 500, 1000) + numbered("new ", 0, 999)))
        << "not trimmed before twice the size";
    history.append("new 999");
    EXPECT_TRUE(holds(dir.read("history"), numbered("new ", 0, 1000)))
        << "trimmed at twice the size";
}

// --- what a start reads of a file ---

struct Load {
    const char* label;
    std::function<std::string()> file;  // the file's text
    std::function<std::string()> kept;  // the lines kept, a line each
    bool trimmed;                       // else the file stays as it was
};

void PrintTo(const Load& c, std::ostream* out) {
    *out << c.label;
}

std::string text_of(const std::function<std::string(int)>& line, int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i)
        text += line(i) + "\n";
    return text;
}

// A line of `length` bytes that says which it is.
std::string line_of_length(int i, std::size_t length) {
    std::string line = std::to_string(i) + ":";
    line.resize(length, 'a' + static_cast<char>(i % 26));
    return line;
}

const std::size_t longest = HistoryFile::longest_line;

// Lines of every length from 3 bytes to the longest, in turn.
std::string varied_line(int i) {
    return line_of_length(i, 3 + static_cast<std::size_t>(i) * 37 % (longest - 2));
}

const Load loads[] = {
    {"lines of the longest length",
     [] { return text_of([](int i) { return line_of_length(i, longest); }, 0, 1000); },
     [] { return text_of([](int i) { return line_of_length(i, longest); }, 0, 1000); }, false},
    {"lines across the blocks a start reads", [] { return text_of(varied_line, 0, 1500); },
     [] { return text_of(varied_line, 500, 1000); }, true},
    {"a line a byte too long", [] { return "a\nb\n" + std::string(longest + 1, 'x') + "\nc\n"; },
     [] { return std::string("a\nb\nc\n"); }, true},
    {"one huge line without a newline", [] { return std::string(10 << 20, 'x'); },
     [] { return std::string(); }, true},
    {"a long line among old ones",
     [] {
         return numbered("old ", 0, 10) + std::string(3 * longest, 'y') + "\n" +
                numbered("new ", 0, 10);
     },
     [] { return numbered("old ", 0, 10) + numbered("new ", 0, 10); }, true},
    {"more long lines than a start reads",
     [] {
         std::string text = numbered("old ", 0, 10);
         for (int i = 0; i < 700; ++i)
             text += std::string(2 * longest, 'y') + "\n";
         return text + numbered("new ", 0, 10);
     },
     [] { return numbered("new ", 0, 10); }, true},
    {"empty lines", [] { return std::string("a\n\nb\n\n"); }, [] { return std::string("a\nb\n"); },
     true},
    {"a torn last line", [] { return std::string("one\ntw"); },
     [] { return std::string("one\ntw\n"); }, false},
};

class HistoryLoad : public ::testing::TestWithParam<Load> {};

// A line too long is left out, and the trim leaves the file whole-lined
// and without it; the read stops at what the newest lines may take.
TEST_P(HistoryLoad, KeepsTheNewestLinesThatFit) {
    const Load& c = GetParam();
    ScratchFolder dir;
    const std::string before = c.file();
    dir.write("history", before);
    HistoryFile history({dir.file("history"), false});
    EXPECT_EQ(history.take_warning(), "");
    EXPECT_EQ(history.lines().size(), lines_of(c.kept()).size());
    std::string kept;
    for (const std::string& line : history.lines())
        kept += line + "\n";
    EXPECT_TRUE(holds(kept, c.kept()));
    EXPECT_TRUE(holds(dir.read("history"), c.trimmed ? c.kept() : before));
}

INSTANTIATE_TEST_SUITE_P(Files, HistoryLoad, ::testing::ValuesIn(loads),
                         testing_support::row_name<Load>);

// A file that an older client's crash left without its last newline.
TEST(HistoryFile, ALineIsNeverGluedOntoATornOne) {
    ScratchFolder dir;
    dir.write("history", "one\ntw");
    HistoryFile history({dir.file("history"), false});
    history.append("three");
    EXPECT_EQ(dir.read("history"), "one\ntw\nthree\n");
}

// --- how a failure is told ---

// Told once, the history goes on in memory, and the next line tries the
// file again; once the file has worked, a new failure is told again.
TEST(HistoryFile, AFailureIsToldOnceAndTheNextLineTriesAgain) {
    ScratchFolder dir;
    const std::string folder = dir.file("gone"), path = dir.file("gone/history");
    HistoryFile history({path, false});
    history.append("one");
    EXPECT_TRUE(warns(history.take_warning(), "write", path));
    history.append("two");
    EXPECT_EQ(history.take_warning(), "") << "told once";

    std::filesystem::create_directory(std::filesystem::u8path(folder));
    history.append("three");
    EXPECT_EQ(history.take_warning(), "");
    EXPECT_EQ(dir.read("gone/history"), "three\n") << "the next line tried again";

    std::filesystem::remove_all(std::filesystem::u8path(folder));
    history.append("four");
    EXPECT_TRUE(warns(history.take_warning(), "write", path)) << "told again";
    EXPECT_EQ(history.lines(), (std::deque<std::string>{"one", "two", "three", "four"}));
}

// Every name a trim may write to is taken, so it cannot be done (as in a
// folder the user cannot write): it is told once, lines are appended all
// the same, and a trim is tried again once as many lines again have come.
TEST(HistoryFile, WhereTheTrimCannotBeDoneLinesAreStillAppended) {
    ScratchFolder dir;
    const std::string before = numbered("old ", 0, 1500), path = dir.file("history");
    dir.write("history", before);
    std::vector<std::string> taken;
    for (unsigned n = 0; n < os::LockedFile::temporary_attempts; ++n) {
        taken.push_back(os::LockedFile::temporary_name(path, n));
        std::FILE* planted = std::fopen(taken.back().c_str(), "w");
        ASSERT_TRUE(planted) << taken.back();
        std::fclose(planted);
    }
    HistoryFile history({path, false});
    EXPECT_TRUE(warns(history.take_warning(), "write", path));
    EXPECT_EQ(history.lines().size(), HistoryFile::keep);
    history.append("new");
    EXPECT_TRUE(holds(dir.read("history"), before + "new\n")) << "appended all the same";
    EXPECT_EQ(history.take_warning(), "") << "told once";

    for (const std::string& name : taken)
        std::remove(name.c_str());
    for (int i = 0; i < 998; ++i)
        history.append("more " + std::to_string(i));
    EXPECT_TRUE(holds(dir.read("history"), before + "new\n" + numbered("more ", 0, 998)))
        << "not tried again before as many lines again";
    history.append("more 998");
    EXPECT_TRUE(holds(dir.read("history"), "new\n" + numbered("more ", 0, 999))) << "tried again";
    EXPECT_EQ(history.take_warning(), "");
}

// --- sessions that share the file ---

// Two sessions on one file: the trim keeps the lines of the other one,
// and that one's next line goes into the file that the trim made.
TEST(HistoryFile, ATrimKeepsTheLinesThatAnotherSessionAppended) {
    ScratchFolder dir;
    dir.write("history", numbered("old ", 0, 1000));
    const std::string path = dir.file("history");
    HistoryFile first({path, false});
    HistoryFile second({path, false});
    for (int i = 0; i < 999; ++i)
        second.append("second " + std::to_string(i));
    first.append("first");  // the file's 2,000th line
    EXPECT_TRUE(holds(dir.read("history"), numbered("second ", 0, 999) + "first\n"));
    second.append("second again");
    EXPECT_TRUE(holds(dir.read("history"), numbered("second ", 0, 999) + "first\nsecond again\n"));
    std::set<std::string> names = dir.names();
    names.erase("history.lock");  // Windows: the lock that lets the file be replaced
    EXPECT_EQ(names, std::set<std::string>{"history"});
    EXPECT_EQ(first.take_warning() + second.take_warning(), "");
}

}  // namespace
