// The real client at a pseudo-terminal, typed at as a person would.
#include "support/terminal.h"
#include "support/client_process.h"
#include "support/conversation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;

const std::string up = "\x1b[A", left = "\x1b[D", ctrl_left = "\x1b[1;5D", shift_up = "\x1b[1;2A",
                  f5 = "\x1b[15~", backspace = "\x7f", enter = "\r", tab = "\t", ctrl_c = "\x03",
                  ctrl_d = "\x04";

// The Windows build edits lines through the Windows console, which a
// pseudo-terminal under Wine is not.
const char* const windows_terminal = "the Windows console's own line editing is not on a pty";

// The client at a terminal, connected to a fake server that each test
// drives by hand. History goes nowhere unless the test says where.
class AtTheTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (windows_client())
            GTEST_SKIP() << windows_terminal;
        if (!HAVE_LINE_EDITOR)
            GTEST_SKIP() << "no line editor in this build";
    }
    void start(TerminalLaunch launch = {}) {
        launch.environment.insert(launch.environment.begin(), "CONSOLE_CLIENT_HISTORY=");
        terminal_ = std::make_unique<Terminal>(listener_.port(), launch);
        server_ = std::make_unique<Connection>(listener_.accept());
        ASSERT_TRUE(server_->valid());
        ASSERT_TRUE(terminal_->wait_for("Ok> ")) << terminal_->screen();
    }
    // Types `keys`, expects the server to get `command`, answers `reply`
    // and waits for the reply and the prompt after it on the screen.
    void command(const std::string& keys, const std::string& command,
                 const std::string& reply = "Ok") {
        terminal_->type(keys);
        EXPECT_EQ(server_->read_exact(command.size()), command);
        server_->send(reply);
        std::string shown = "\r\n";  // the typed line's end
        for (char c : reply)
            shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
        shown += reply == "Syntax error" ? "\r\nOk> " : "> ";
        EXPECT_TRUE(terminal_->wait_for(shown)) << terminal_->screen();
    }
    // Ends the input with Ctrl-D at the prompt; the run must end well, with
    // nothing more sent.
    void finish() {
        terminal_->type(ctrl_d);
        EXPECT_EQ(terminal_->wait_exit(), 0) << terminal_->screen();
        EXPECT_EQ(server_->read_to_end(), "");
    }

    Listener listener_;
    std::unique_ptr<Terminal> terminal_;
    std::unique_ptr<Connection> server_;
};

TEST_F(AtTheTerminal, HistoryAndArrows) {
    start();
    // The screen shows each reply and the prompt after it, as without the
    // editor ("\r\n" is the terminal's own line end).
    command("help" + enter, "help", "first reply\nOk");
    command(up + enter, "help", "second\nOk");         // the last line again
    command(left + "x" + enter, "x", "Syntax error");  // an arrow moves the cursor only
    finish();
}

TEST_F(AtTheTerminal, CharactersReachTheServerAsTyped) {
    start();
    // Backspace takes one character, the double-width one, not a byte.
    command("caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e" + backspace + enter,
            "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac");
    finish();
}

TEST_F(AtTheTerminal, KeysPutNoEscapeBytesIntoACommand) {
    start();
    command("one two three" + ctrl_left + "X" + shift_up + f5 + enter, "one two Xthree");
    finish();
}

TEST_F(AtTheTerminal, TabCompletesAFileNameAfterTheMarkAndIsATabBefore) {
    TempDir dir;
    dir.write("alpha.txt", "");
    dir.write("alpine.log", "");
    TerminalLaunch launch;
    launch.directory = dir.path();
    start(launch);

    command("a" + tab + "b" + enter, "a\tb");
    // The common part, then the choices on a second Tab, then the one name.
    terminal_->type("read > al" + tab + tab);
    ASSERT_TRUE(terminal_->wait_for("alpha.txt   alpine.log")) << terminal_->screen();
    terminal_->type("h" + tab + enter);
    EXPECT_EQ(server_->read_exact(4), "read");
    server_->send("dump\nOk");
    ASSERT_TRUE(terminal_->wait_for("\r\nOk> ")) << terminal_->screen();
    finish();
    EXPECT_EQ(dir.read("alpha.txt"), "dump\n");
}

TEST_F(AtTheTerminal, CtrlCDropsTheLineBeingTypedAndTheRunGoesOn) {
    start();
    terminal_->type("half typed");
    ASSERT_TRUE(terminal_->wait_for("half typed")) << terminal_->screen();
    terminal_->type(ctrl_c);
    ASSERT_TRUE(terminal_->wait_for("^C\r\nOk> ")) << terminal_->screen();
    command("x" + enter, "x");
    finish();
}

mode_t mode_of(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST_F(AtTheTerminal, HistoryLastsBetweenRunsInAPrivateFile) {
    TempDir dir;
    TerminalLaunch launch;
    launch.environment = {"CONSOLE_CLIENT_HISTORY", "XDG_STATE_HOME=" + dir.path()};
    start(launch);
    command("radix 16" + enter, "radix 16");
    command(" secret 1234" + enter, " secret 1234");
    finish();
    EXPECT_EQ(dir.read("console-client/history"), "radix 16\n");
    EXPECT_EQ(mode_of(dir.path() + "/console-client/history"), 0600u);
    EXPECT_EQ(mode_of(dir.path() + "/console-client"), 0700u);

    Listener second;
    Terminal again(second.port(), launch);
    Connection server = second.accept();
    ASSERT_TRUE(again.wait_for("Ok> ")) << again.screen();
    again.type(up + enter);
    EXPECT_EQ(server.read_exact(8), "radix 16");
}

TEST_F(AtTheTerminal, AnEmptyHistorySettingKeepsNoFile) {
    TempDir dir;
    TerminalLaunch launch;
    launch.environment = {"CONSOLE_CLIENT_HISTORY=", "XDG_STATE_HOME=" + dir.path(),
                          "HOME=" + dir.path()};
    start(launch);
    command("radix 16" + enter, "radix 16");
    finish();
    EXPECT_FALSE(dir.exists("console-client"));
    EXPECT_FALSE(dir.exists(".local"));
}

// A reply into a file that runs for more than a second shows its progress
// on the terminal, and the screen ends as it would without it.
TEST_F(AtTheTerminal, LongReplyIntoAFileShowsItsProgressThenLeavesNoTrace) {
    TempDir dir;
    TerminalLaunch launch;
    launch.directory = dir.path();
    start(launch);
    terminal_->type("read > out.txt" + enter);
    EXPECT_EQ(server_->read_exact(4), "read");
    for (int piece = 0; piece < 12; ++piece) {
        server_->send(std::string(999, 'r') + "\n");
        std::this_thread::sleep_for(Millis(150));
    }
    server_->send("Ok");
    ASSERT_TRUE(terminal_->wait_for("Ok> ")) << terminal_->screen();
    finish();
    EXPECT_NE(terminal_->screen().find("\rout.txt: "), std::string::npos) << terminal_->screen();
    const std::vector<std::string> rows = rendered(terminal_->screen());
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[rows.size() - 3], "Ok> read > out.txt") << terminal_->screen();
    EXPECT_EQ(rows[rows.size() - 2], "Ok> ^D") << "the editor shows the Ctrl-D that ends the input";
    EXPECT_EQ(rows.back(), "");
    EXPECT_EQ(dir.read("out.txt").size(), 12u * 1000u);
}

// Without the line editor, one line says so before the first prompt, since
// the arrow keys then put escape bytes into the commands.
TEST(WithoutTheLineEditor, OneLineSaysSoAtATerminal) {
    if (windows_client())
        GTEST_SKIP() << windows_terminal;
    if (HAVE_LINE_EDITOR)
        GTEST_SKIP() << "this build has the line editor";
    Listener listener;
    Terminal terminal(listener.port(), {});
    Connection server = listener.accept();
    ASSERT_TRUE(
        terminal.wait_for("line editing is off: this build has no libedit; install "
                          "libedit-dev and build again)\r\nOk> "))
        << terminal.screen();
    terminal.type(ctrl_d);
}

}  // namespace
