#include "client/history_file.h"
#include "support/conversation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using client::HistoryFile;
using client::HistoryLocation;
using testing_support::TempDir;

TEST(HistoryLocation, ChosenFileThenStateHomeThenHome) {
    const struct {
        const char* label;
        const char* chosen;
        const char* state_home;
        const char* home;
        std::string path;
        bool make_folders;
    } cases[] = {
        {"chosen file", "/tmp/h", "/s", "/home/u", "/tmp/h", false},
        {"chosen empty: nowhere", "", "/s", "/home/u", "", false},
        {"state home", nullptr, "/s", "/home/u", "/s/console-client/history", true},
        {"relative state home is ignored", nullptr, "s", "/home/u",
         "/home/u/.local/state/console-client/history", true},
        {"home", nullptr, nullptr, "/home/u", "/home/u/.local/state/console-client/history", true},
        {"nothing set: nowhere", nullptr, nullptr, nullptr, "", false},
    };
    for (const auto& c : cases) {
        HistoryLocation got = client::history_location(c.chosen, c.state_home, c.home);
        EXPECT_EQ(got.path, c.path) << c.label;
        EXPECT_EQ(got.make_folders, c.make_folders) << c.label;
    }
}

mode_t mode_of(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(HistoryFile, LinesLastAndArePrivate) {
    TempDir dir;
    const std::string path = dir.path() + "/state/console-client/history";
    {
        HistoryFile history({path, true});
        history.append("help");
        history.append("help");  // a repeat of the line before is not kept
        history.append(" password 1234");
        history.append("");
        history.append("read 0 16 > dump.txt");
        EXPECT_EQ(history.take_warning(), "");
    }
    EXPECT_EQ(dir.read("state/console-client/history"), "help\nread 0 16 > dump.txt\n")
        << "a line that starts with a space stays out of the file";
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(mode_of(dir.path() + "/state/console-client"), 0700u);
    EXPECT_EQ(mode_of(dir.path() + "/state"), 0700u);

    HistoryFile again({path, true});
    EXPECT_EQ(again.lines(), (std::deque<std::string>{"help", "read 0 16 > dump.txt"}));
}

TEST(HistoryFile, KeepsTheNewestThousand) {
    TempDir dir;
    std::string many;
    for (int i = 0; i < 1500; ++i)
        many += "line " + std::to_string(i) + "\n";
    dir.write("history", many);
    HistoryFile history({dir.path() + "/history", false});
    ASSERT_EQ(history.lines().size(), HistoryFile::keep);
    EXPECT_EQ(history.lines().front(), "line 500");
    EXPECT_EQ(history.lines().back(), "line 1499");
    EXPECT_EQ(dir.read("history").substr(0, 9), "line 500\n") << "the file is trimmed too";

    for (int i = 0; i < 1000; ++i)
        history.append("new " + std::to_string(i));
    EXPECT_EQ(dir.read("history").substr(0, 6), "new 0\n") << "trimmed again at twice the size";
}

TEST(HistoryFile, AFileThatCannotBeReadIsToldOnceAndTheHistoryGoesOn) {
    TempDir dir;
    dir.write("not-a-folder", "");
    const std::string path = dir.path() + "/not-a-folder/history";
    HistoryFile history({path, false});
    history.append("one");
    EXPECT_EQ(history.take_warning(),
              "Could not read history file \"" + path + "\": " + std::strerror(ENOTDIR));
    history.append("two");
    EXPECT_EQ(history.take_warning(), "") << "told once";
    EXPECT_EQ(history.lines(), (std::deque<std::string>{"one", "two"}));
}

TEST(HistoryFile, AFileThatCannotBeWrittenIsToldOnce) {
    TempDir dir;
    const std::string folder = dir.path() + "/gone";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    HistoryFile history({folder + "/history", false});
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    history.append("one");
    history.append("two");
    EXPECT_EQ(history.take_warning(),
              "Could not write history file \"" + folder + "/history\": " + std::strerror(ENOENT));
    EXPECT_EQ(history.take_warning(), "");
    EXPECT_EQ(history.lines(), (std::deque<std::string>{"one", "two"}));
}

}  // namespace
