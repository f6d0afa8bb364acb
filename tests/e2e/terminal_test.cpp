// The real client at a pseudo-terminal, typed at as a person would.
#include "support/client_process.h"
#include "support/conversation.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

using namespace testing_support;

// The client with a pseudo-terminal as its standard streams.
class Terminal {
public:
    explicit Terminal(int port) {
        int slave = -1;
        winsize size{30, 100, 0, 0};
        if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
            throw std::runtime_error("openpty failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (int fd = 0; fd <= 2; ++fd)
            posix_spawn_file_actions_adddup2(&actions, slave, fd);
        posix_spawn_file_actions_addclose(&actions, master_);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        std::vector<std::string> command = client_command();
        command.push_back(std::to_string(port));
        pid_ = spawn(command, &actions, &attributes);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(slave);
    }
    ~Terminal() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(master_);
    }

    void type(const std::string& keys) { (void)!::write(master_, keys.data(), keys.size()); }

    // Reads the screen until `text` shows after what was waited for last;
    // false at the limit.
    bool wait_for(const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + hard_limit;
        while (screen_.find(text, seen_) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline && read_screen()) {
        }
        std::size_t at = screen_.find(text, seen_);
        if (at == std::string::npos)
            return false;
        seen_ = at + text.size();
        return true;
    }
    // Waits for the end of the run, reading the screen meanwhile as a
    // terminal does: a client whose output is not read may wait for it.
    int wait_exit() {
        auto deadline = std::chrono::steady_clock::now() + hard_limit;
        int status = -1;
        while (::waitpid(pid_, &status, WNOHANG) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            read_screen();
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& screen() const { return screen_; }

private:
    // Takes what the screen shows within a short while; false at its end.
    bool read_screen() {
        pollfd ready{master_, POLLIN, 0};
        if (::poll(&ready, 1, 5) <= 0)
            return true;
        char buffer[4096];
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0)
            screen_.append(buffer, static_cast<std::size_t>(n));
        return n > 0;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
    std::string screen_;
    std::size_t seen_ = 0;
};

const std::string up = "\x1b[A", left = "\x1b[D", enter = "\r", ctrl_d = "\x04";

TEST(Terminal, HistoryAndArrowsAtTheLineEditor) {
    if (windows_client() || !HAVE_LINE_EDITOR)
        GTEST_SKIP() << "no line editor in this build";
    Listener listener;
    Terminal terminal(listener.port());
    Connection server = listener.accept();
    ASSERT_TRUE(server.valid());

    // The screen shows each reply and the prompt after it, as without the
    // editor ("\r\n" is the terminal's own line end).
    ASSERT_TRUE(terminal.wait_for("Ok> "));
    terminal.type("help" + enter);
    EXPECT_EQ(server.read_exact(4), "help");
    server.send("first reply\nOk");
    ASSERT_TRUE(terminal.wait_for("first reply\r\nOk> ")) << terminal.screen();

    terminal.type(up + enter);  // the last line again
    EXPECT_EQ(server.read_exact(4), "help");
    server.send("second\nOk");
    ASSERT_TRUE(terminal.wait_for("second\r\nOk> ")) << terminal.screen();

    terminal.type(left + "x" + enter);  // an arrow moves the cursor, it is not sent
    EXPECT_EQ(server.read_exact(1), "x");
    server.send("Syntax error");
    ASSERT_TRUE(terminal.wait_for("Syntax error\r\nOk> ")) << terminal.screen();

    terminal.type(ctrl_d);  // the end of input on an empty line
    EXPECT_EQ(terminal.wait_exit(), 0) << terminal.screen();
    EXPECT_EQ(server.read_to_end(), "");
}

}  // namespace
