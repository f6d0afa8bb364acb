// Real clients at terminals sharing one history file: the trim of one
// keeps the lines of the other; a folder that cannot be written costs no
// line.
#include "support/client_process.h"
#include "support/conversation.h"
#include "support/terminal.h"
#include "support/terminal_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

using namespace testing_support;

// The client's command behind `runner` (empty: the client as usual).
std::vector<std::string> run_by(const std::vector<std::string>& runner, int port) {
    if (runner.empty())
        return {};
    std::vector<std::string> command = runner;
    for (const std::string& word : client_command())
        command.push_back(word);
    command.push_back(std::to_string(port));
    return command;
}

// One client at a terminal, with a fake server of its own; `runner`
// starts it where given (setpriv, to run it as another user).
struct Session {
    explicit Session(const std::string& history, const std::vector<std::string>& runner = {})
        : terminal(listener.port(),
                   {{"CONSOLE_CLIENT_HISTORY=" + history}, {}, run_by(runner, listener.port())}),
          server(listener.accept()) {}

    // Enters `line`; once the server has it, it is in the history file.
    // False, with the end of the screen told, when it goes otherwise.
    ::testing::AssertionResult enter(const std::string& line) {
        terminal.type(line + "\r");
        const std::string got = server.read_exact(line.size());
        if (got == line && server.send("Ok") && terminal.wait_for("\r\nOk> "))
            return ::testing::AssertionSuccess();
        const std::string& screen = terminal.screen();
        return ::testing::AssertionFailure()
               << "the server got \"" << got << "\" for \"" << line << "\"; the screen ends in: "
               << screen.substr(screen.size() - std::min<std::size_t>(screen.size(), 200));
    }
    void finish() {
        terminal.type("\x04");
        EXPECT_EQ(terminal.wait_exit(), 0) << terminal.screen();
    }

    Listener listener;
    Terminal terminal;
    Connection server;
};

bool have_pseudo_terminals() {
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

TEST(SharedHistory, OneSessionsTrimKeepsTheOthersLines) {
    if (const char* why = no_line_editing_here())
        GTEST_SKIP() << why;
    if (!have_pseudo_terminals())
        GTEST_SKIP() << "no pseudo-terminal here";
    TempDir dir;
    dir.write("history", numbered("old ", 0, 1000));
    ASSERT_EQ(::symlink("history", (dir.path() + "/link").c_str()), 0);
    // One session by the link, one by the file's own name: the same lock.
    Session first(dir.path() + "/link");
    Session second(dir.path() + "/history");
    ASSERT_TRUE(first.terminal.wait_for("Ok> ")) << first.terminal.screen();
    ASSERT_TRUE(second.terminal.wait_for("Ok> ")) << second.terminal.screen();

    ASSERT_TRUE(second.enter("from the second"));
    for (int i = 0; i < 1000; ++i)  // the file's 2,000th line is the 999th: a trim
        ASSERT_TRUE(first.enter("first " + std::to_string(i)));
    ASSERT_TRUE(second.enter("the second again"));
    first.finish();
    second.finish();

    const std::string kept = dir.read("history");
    const std::string want =
        "from the second\n" + numbered("first ", 0, 1000) + "the second again\n";
    EXPECT_TRUE(kept == want) << "the file holds " << std::count(kept.begin(), kept.end(), '\n')
                              << " lines, ending in: "
                              << kept.substr(kept.size() - std::min<std::size_t>(kept.size(), 60));
    char to[64] = {};
    EXPECT_EQ(::readlink((dir.path() + "/link").c_str(), to, sizeof to - 1), 7) << "still a link";
    EXPECT_STREQ(to, "history");
}

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (std::size_t at = 0, end; at <= folders.size(); at = end + 1) {
        end = std::min(folders.find(':', at), folders.size());
        if (::access((folders.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// The file can be written, its folder cannot (a history kept in a folder
// that another user owns, say): no trim can be done there, which the
// client says once, and every line typed still goes into the file.
TEST(SharedHistory, AFolderThatCannotBeWrittenStillTakesEveryLine) {
    if (const char* why = no_line_editing_here())
        GTEST_SKIP() << why;
    if (!have_pseudo_terminals())
        GTEST_SKIP() << "no pseudo-terminal here";
    std::vector<std::string> runner;
    if (::geteuid() == 0) {  // root may write any folder: the client runs as nobody
        if (!on_path("setpriv"))
            GTEST_SKIP() << "setpriv (util-linux) is needed to run the client as another user";
        runner = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string folder = dir.path() + "/locked", path = folder + "/history";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string before = numbered("old ", 0, 1500);
    dir.write("locked/history", before);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    {
        Session session(path, runner);
        ASSERT_TRUE(session.terminal.wait_for("Ok> ")) << session.terminal.screen();
        EXPECT_TRUE(session.enter("one"));
        EXPECT_TRUE(session.enter("two"));
        session.finish();
        const std::string warning =
            "Could not write history file \"" + path + "\": Permission denied\r\n";
        const std::string& screen = session.terminal.screen();
        const std::size_t first = screen.find(warning);
        EXPECT_NE(first, std::string::npos) << screen;
        EXPECT_EQ(screen.find(warning, first + 1), std::string::npos) << "told once: " << screen;
    }
    ::chmod(folder.c_str(), 0700);
    const std::string kept = dir.read("locked/history");
    EXPECT_TRUE(kept == before + "one\ntwo\n")
        << "the file ends in: "
        << kept.substr(kept.size() - std::min<std::size_t>(kept.size(), 60));
}

}  // namespace
