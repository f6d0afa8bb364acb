// Two real clients at terminals at once, sharing one history file: the
// trim of one keeps the lines of the other.
#include "support/client_process.h"
#include "support/conversation.h"
#include "support/terminal.h"
#include "support/terminal_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

using namespace testing_support;

// One client at a terminal, with a fake server of its own.
struct Session {
    explicit Session(const std::string& history)
        : terminal(listener.port(), {{"CONSOLE_CLIENT_HISTORY=" + history}, {}, {}}),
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

}  // namespace
