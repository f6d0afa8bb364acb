// The history on POSIX files: modes, links, FIFOs and devices, limits the
// system sets, folders the user cannot write, and many processes at once.
#include "terminal/history_file.h"
#include "os/locked_file.h"
#include "support/conversation.h"
#include "support/file_text.h"
#include "support/row_names.h"
#include "tools/history-sessions/history_sessions.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using terminal::HistoryFile;
using terminal::HistoryLocation;
using testing_support::holds;
using testing_support::lines_of;
using testing_support::mode_of;
using testing_support::numbered;
using testing_support::TempDir;
using testing_support::test_name_of;

std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing))
            names.insert(entry->d_name);
        ::closedir(listing);
    }
    names.erase(".");
    names.erase("..");
    return names;
}

// Where the symbolic link at `path` points; empty when it is no link.
std::string link_at(const std::string& path) {
    char to[4096];
    ssize_t n = ::readlink(path.c_str(), to, sizeof to);
    return n < 0 ? std::string() : std::string(to, static_cast<std::size_t>(n));
}

// 'Could not WHAT history file "PATH": REASON', as the client words it.
std::string warning_for(const char* what, const std::string& path, const std::string& reason) {
    return std::string("Could not ") + what + " history file \"" + path + "\": " + reason;
}

// Runs `body` in a child process, so that a limit it sets stays there and
// a wait it gets stuck in ends (at an alarm); returns what the body
// returned, or what ended the child.
std::string in_child(const std::function<std::string()>& body) {
    int result[2];
    if (::pipe(result) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(result[0]);
        ::alarm(10);
        const std::string text = body();
        (void)!::write(result[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(result[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(result[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(result[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return text;
}

// Runs `body` as a user who cannot write `folder` (0555): this one, or,
// where this one is root (which may write any folder), nobody.
std::string unable_to_write(const std::string& folder, const std::function<std::string()>& body) {
    if (::chmod(folder.c_str(), 0555) != 0)
        return "no chmod";
    std::string got = in_child([&] {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::string("still root");
        return body();
    });
    ::chmod(folder.c_str(), 0700);
    return got;
}

// Under a file-size limit, with SIGXFSZ ignored as the client ignores it,
// a write past the limit fails (EFBIG) as one to a full disk does.
std::string under_size_limit(rlim_t bytes, const std::function<std::string()>& body) {
    return in_child([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("no limit");
        return body();
    });
}

TEST(HistoryFile, WhatItMakesIsPrivate) {
    TempDir dir;
    const std::string path = dir.path() + "/state/console-client/history";
    {
        HistoryFile history({path, true});
        history.append("help");
        EXPECT_EQ(history.take_warning(), "");
    }
    EXPECT_EQ(dir.read("state/console-client/history"), "help\n");
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(mode_of(dir.path() + "/state/console-client"), 0700u);
    EXPECT_EQ(mode_of(dir.path() + "/state"), 0700u);
}

TEST(HistoryFile, AFileThatCannotBeReadIsToldOnceAndTheHistoryGoesOn) {
    TempDir dir;
    dir.write("not-a-folder", "");
    const std::string path = dir.path() + "/not-a-folder/history";
    HistoryFile history({path, false});
    history.append("one");
    EXPECT_EQ(history.take_warning(), warning_for("read", path, std::strerror(ENOTDIR)));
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
              warning_for("write", folder + "/history", std::strerror(ENOENT)));
    EXPECT_EQ(history.take_warning(), "");
    EXPECT_EQ(history.lines(), (std::deque<std::string>{"one", "two"}));
}

// The name may hold any byte: the warning shows it as data.
TEST(HistoryFile, TheWarningShowsTheNameAsData) {
    TempDir dir;
    const std::string path = dir.path() + "/gone\033]0;title\a\033[2J/history";
    HistoryFile history({path, false});
    history.append("one");
    EXPECT_EQ(history.take_warning(),
              warning_for("write", dir.path() + "/gone\\033]0;title\\a\\033[2J/history",
                          std::strerror(ENOENT)));
}

// The stress of many sessions at once, every start a trim: each waits
// for the lock for as long as the others hold it, and none is told of a
// failure or loses a line.
TEST(HistoryFile, SessionsStartingWhileOthersTypeLoseNoLine) {
    TempDir dir;
    const history_sessions::SessionsOutcome outcome =
        history_sessions::run_sessions(dir.path(), history_sessions::SessionsPlan{});
    EXPECT_EQ(outcome.fault, "");
    EXPECT_EQ(outcome.warned, 0);
    EXPECT_EQ(outcome.lines.lost, 0u) << "of " << outcome.lines.typed;
    EXPECT_EQ(outcome.lines.misplaced, 0u);
}

// Real processes at once, half of them through a link to the file: every
// trim (at 2,000 lines, back to 1,000) keeps the newest lines of all.
TEST(HistoryFile, SessionsAppendingAtOnceLoseNoLine) {
    TempDir dir;
    dir.write("history", numbered("old ", 0, 1000));
    const std::string path = dir.path() + "/history", link = dir.path() + "/link";
    ASSERT_EQ(::symlink("history", link.c_str()), 0);
    constexpr int sessions = 4, each = 1200;
    int loaded[2], go[2];
    ASSERT_EQ(::pipe(loaded), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int k = 0; k < sessions; ++k) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(loaded[0]);
            ::close(go[1]);
            HistoryFile history({k % 2 ? link : path, false});
            (void)!::write(loaded[1], "x", 1);
            ::close(loaded[1]);
            char byte;
            (void)!::read(go[0], &byte, 1);  // the end of the pipe: all start at once
            for (int i = 0; i < each; ++i)
                history.append("session " + std::to_string(k) + " " + std::to_string(i));
            ::_exit(history.take_warning().empty() ? 0 : 1);
        }
        if (pid > 0)
            children.push_back(pid);
    }
    ::close(loaded[1]);
    ::close(go[0]);
    std::size_t ready = 0;
    char byte;
    while (ready < children.size() && ::read(loaded[0], &byte, 1) == 1)
        ++ready;
    ::close(go[1]);
    ::close(loaded[0]);
    for (pid_t pid : children) {
        int status = -1;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a session was warned";
    }
    ASSERT_EQ(children.size(), static_cast<std::size_t>(sessions));
    ASSERT_EQ(ready, children.size()) << "every load done first (so that none trims)";

    const std::vector<std::string> kept = lines_of(dir.read("history"));
    EXPECT_EQ(kept.size(), 1000u + sessions * each - 4000u) << "four trims of 1,000 lines each";
    // Of each session the newest lines, in order, up to its last one.
    std::vector<std::vector<int>> seen(sessions);
    for (const std::string& line : kept) {
        int k = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "session %d %d", &k, &i), 2) << line;
        seen.at(static_cast<std::size_t>(k)).push_back(i);
    }
    for (int k = 0; k < sessions; ++k) {
        const std::vector<int>& got = seen[static_cast<std::size_t>(k)];
        std::vector<int> newest;
        for (int i = each - static_cast<int>(got.size()); i < each; ++i)
            newest.push_back(i);
        EXPECT_EQ(got, newest) << "session " << k;
    }
    EXPECT_EQ(link_at(link), "history");
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"history", "link"}));
}

struct LinkCase {
    const char* label;
    std::vector<std::pair<std::string, std::string>> links;  // in state/: name, to ("@": the dir)
    bool target_there;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.label;
}

const LinkCase link_cases[] = {
    {"a relative link", {{"history", "../dotfiles/history"}}, true},
    {"an absolute link", {{"history", "@/dotfiles/history"}}, true},
    {"a link to a link", {{"history", "other"}, {"other", "../dotfiles/history"}}, true},
    {"a link to a file not made yet", {{"history", "../dotfiles/history"}}, false},
};

class HistoryLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(HistoryLink, StaysOneAndItsTargetIsTrimmed) {
    const LinkCase& c = GetParam();
    TempDir dir;
    ASSERT_EQ(::mkdir((dir.path() + "/state").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((dir.path() + "/dotfiles").c_str(), 0700), 0);
    if (c.target_there)
        dir.write("dotfiles/history", numbered("line ", 0, 1500));
    std::set<std::string> links;
    auto to_of = [&](std::string to) { return to[0] == '@' ? dir.path() + to.substr(1) : to; };
    for (const auto& [name, to] : c.links) {
        ASSERT_EQ(::symlink(to_of(to).c_str(), (dir.path() + "/state/" + name).c_str()), 0);
        links.insert(name);
    }
    {
        HistoryFile history({dir.path() + "/state/history", false});
        history.append("new");
        EXPECT_EQ(history.take_warning(), "");
    }
    for (const auto& [name, to] : c.links)
        EXPECT_EQ(link_at(dir.path() + "/state/" + name), to_of(to)) << "still a link";
    EXPECT_TRUE(holds(dir.read("dotfiles/history"),
                      (c.target_there ? numbered("line ", 500, 1000) : "") + "new\n"));
    EXPECT_EQ(mode_of(dir.path() + "/dotfiles/history"), 0600u);
    EXPECT_EQ(names_in(dir.path() + "/dotfiles"), std::set<std::string>{"history"});
    EXPECT_EQ(names_in(dir.path() + "/state"), links);
}

INSTANTIATE_TEST_SUITE_P(Links, HistoryLink, ::testing::ValuesIn(link_cases),
                         testing_support::row_name<LinkCase>);

struct PlantedCase {
    const char* label;
    unsigned planted;
    bool trimmed;
};

void PrintTo(const PlantedCase& c, std::ostream* out) {
    *out << c.label;
}

const PlantedCase planted_cases[] = {
    {"links at the first names", 3, true},
    {"links at every name", os::LockedFile::temporary_attempts, false},
};

class HistoryPlanted : public ::testing::TestWithParam<PlantedCase> {};

// A link planted at a name the trim could write to is never followed: the
// next name is taken, and with every one taken there is no trim, but the
// lines go on into the file.
TEST_P(HistoryPlanted, LinksAreNeverFollowed) {
    const PlantedCase& c = GetParam();
    TempDir dir;
    dir.write("mine", "mine\n");
    const std::string before = numbered("line ", 0, 1500);
    dir.write("history", before);
    const std::string path = dir.path() + "/history";
    std::vector<std::string> planted;
    for (unsigned n = 0; n < c.planted; ++n) {
        planted.push_back(os::LockedFile::temporary_name(path, n));
        // To a file, and to a name with nothing there, in turn.
        const char* to = n % 2 ? "made-through-a-link" : "mine";
        ASSERT_EQ(::symlink(to, planted.back().c_str()), 0) << planted.back();
    }
    HistoryFile history({path, false});
    EXPECT_TRUE(holds(dir.read("mine"), "mine\n")) << "the link followed";
    EXPECT_FALSE(dir.exists("made-through-a-link"));
    for (unsigned n = 0; n < c.planted; ++n)
        EXPECT_EQ(link_at(planted[n]), n % 2 ? "made-through-a-link" : "mine");
    EXPECT_EQ(names_in(dir.path()).size(), 2 + c.planted) << "nothing else left";
    EXPECT_EQ(history.lines().size(), HistoryFile::keep);
    EXPECT_EQ(link_at(path), "") << "the history is a file";
    if (c.trimmed) {
        EXPECT_TRUE(holds(dir.read("history"), numbered("line ", 500, 1000)));
        EXPECT_EQ(history.take_warning(), "");
    } else {
        EXPECT_TRUE(holds(dir.read("history"), before));
        EXPECT_EQ(history.take_warning(), warning_for("write", path, std::strerror(EEXIST)));
        history.append("new");
        EXPECT_TRUE(holds(dir.read("history"), before + "new\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, HistoryPlanted, ::testing::ValuesIn(planted_cases),
                         testing_support::row_name<PlantedCase>);

struct UnwritableCase {
    const char* label;
    bool by_link;  // the history is a link, in a folder that can be written, to the file
};

void PrintTo(const UnwritableCase& c, std::ostream* out) {
    *out << c.label;
}

const UnwritableCase unwritable_cases[] = {
    {"a file in a folder the user cannot write", false},
    {"a link to a file in such a folder", true},
};

class HistoryUnwritableFolder : public ::testing::TestWithParam<UnwritableCase> {};

// The file can be written, its folder cannot: no trim can make its new
// file there. That is told once, and every line is appended all the same.
TEST_P(HistoryUnwritableFolder, StillTakesEveryLine) {
    const UnwritableCase& c = GetParam();
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // for the user who is not root
    const std::string folder = dir.path() + "/locked";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string before = numbered("line ", 0, 1500);
    dir.write("locked/history", before);
    ASSERT_EQ(::chmod((folder + "/history").c_str(), 0666), 0);
    std::string path = folder + "/history";
    if (c.by_link) {
        path = dir.path() + "/history";
        ASSERT_EQ(::symlink("locked/history", path.c_str()), 0);
    }
    const std::string got = unable_to_write(folder, [&] {
        HistoryFile history({path, false});
        std::string told = history.take_warning();
        history.append("one");
        history.append("two");
        return told + "|" + history.take_warning() + "|" + std::to_string(history.lines().size());
    });
    EXPECT_EQ(got, warning_for("write", path, std::strerror(EACCES)) + "||1000");
    EXPECT_TRUE(holds(dir.read("locked/history"), before + "one\ntwo\n"));
    EXPECT_EQ(names_in(folder), std::set<std::string>{"history"});
}

INSTANTIATE_TEST_SUITE_P(Folders, HistoryUnwritableFolder, ::testing::ValuesIn(unwritable_cases),
                         testing_support::row_name<UnwritableCase>);

TEST(HistoryFile, AnAppendThatFailsIsUndone) {
    TempDir dir;
    dir.write("history", "one\ntwo\n");
    const std::string path = dir.path() + "/history";
    const std::string warning = under_size_limit(12, [&] {
        HistoryFile history({path, false});
        history.append("a line past the limit");
        history.append("another");
        return history.take_warning();
    });
    EXPECT_EQ(warning, warning_for("write", path, std::strerror(EFBIG)));
    EXPECT_EQ(dir.read("history"), "one\ntwo\n") << "whole lines only";

    HistoryFile next({path, false});
    next.append("three");
    EXPECT_EQ(dir.read("history"), "one\ntwo\nthree\n") << "the next line stands alone";
}

TEST(HistoryFile, ATrimThatFailsLeavesTheFileAsItWasAndNoOtherFile) {
    TempDir dir;
    const std::string before = numbered("line ", 0, 1500);
    dir.write("history", before);
    const std::string path = dir.path() + "/history";
    const std::string warning = under_size_limit(100, [&] {
        HistoryFile history({path, false});
        return history.take_warning();
    });
    EXPECT_EQ(warning, warning_for("write", path, std::strerror(EFBIG)));
    EXPECT_TRUE(holds(dir.read("history"), before));
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"history"});
}

enum Kind { fifo, link_to_fifo, device, folder, fifo_made_later };

struct IrregularCase {
    const char* label;
    Kind kind;
    bool when_read;  // the read warning, else the write one
    int error;       // 0: not a regular file
};

void PrintTo(const IrregularCase& c, std::ostream* out) {
    *out << c.label;
}

const IrregularCase irregular_cases[] = {
    {"a FIFO", fifo, true, 0},
    {"a link to a FIFO", link_to_fifo, true, 0},
    {"a character device", device, true, 0},
    {"a folder", folder, true, EISDIR},
    {"a FIFO made after the start", fifo_made_later, false, 0},
};

class HistoryIrregularFile : public ::testing::TestWithParam<IrregularCase> {};

// A FIFO would make the start-up wait for a writer, a device may never end.
TEST_P(HistoryIrregularFile, CostsTheWarningAndNeverWaits) {
    const IrregularCase& c = GetParam();
    TempDir dir;
    std::string path = dir.path() + "/history";
    if (c.kind == fifo) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (c.kind == link_to_fifo) {
        ASSERT_EQ(::mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
        ASSERT_EQ(::symlink("fifo", path.c_str()), 0);
    } else if (c.kind == device) {
        path = "/dev/full";
    } else if (c.kind == folder) {
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    }
    const std::string got = in_child([&] {
        HistoryFile history({path, false});
        if (c.kind == fifo_made_later && ::mkfifo(path.c_str(), 0600) != 0)
            return std::string("no FIFO");
        history.append("one");
        std::string kept;
        for (const std::string& line : history.lines())
            kept += line + "\n";
        return history.take_warning() + "\n" + kept;
    });
    const std::string reason = c.error ? std::strerror(c.error) : "Not a regular file";
    EXPECT_EQ(got, warning_for(c.when_read ? "read" : "write", path, reason) + "\none\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, HistoryIrregularFile, ::testing::ValuesIn(irregular_cases),
                         testing_support::row_name<IrregularCase>);

}  // namespace
