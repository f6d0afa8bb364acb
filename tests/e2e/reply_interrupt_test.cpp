// Ctrl-C while a reply arrives: at a terminal the rest of the reply is
// read without being shown and the session goes on; from a script Ctrl-C
// ends the client as it always has.
#include "support/client_process.h"
#include "support/conversation.h"
#include "support/file_text.h"
#include "support/sanitized.h"
#include "support/terminal.h"
#include "support/terminal_session.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;
using namespace keys;

const std::string skipping = "Skipping the rest of the reply: 0 B (Ctrl-C again quits)";

class CtrlCDuringAReply : public AtTheTerminal {
protected:
    // Ctrl-C skips the rest of a reply ("hidden"); the next command's
    // reply shows, and the input ends there.
    void skip_a_reply_then_go_on() {
        interrupt_after("read", "read", "first part\n", "first part\r\n");
        server_->send("hidden\nOk");
        ASSERT_TRUE(terminal_->wait_for("The rest of the reply was skipped (7 B)\r\nOk> "))
            << terminal_->screen();
        command("next" + enter, "next", "shown\nOk");
        finish();
    }
    // Starts in `dir`, sends a command into out.txt, lets the server
    // answer `first` and waits until the file holds it (what has come is
    // in the file whenever the client waits); then Ctrl-C, and waits for
    // the status line.
    void interrupt_into_file(const TempDir& dir, const std::string& first) {
        TerminalLaunch launch;
        launch.directory = dir.path();
        start(launch);
        terminal_->type("read > out.txt" + enter);
        EXPECT_EQ(server_->read_exact(4), "read");
        server_->send(first);
        const auto deadline = std::chrono::steady_clock::now() + hard_limit;
        while (dir.read("out.txt") != first && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(Millis(5));
        terminal_->type(ctrl_c);
        ASSERT_TRUE(terminal_->wait_for(skipping)) << terminal_->screen();
    }

    // Sends `keys`, lets the server answer `first` and waits until `shown`
    // stands on the screen; then Ctrl-C, and waits for the status line.
    void interrupt_after(const std::string& keys, const std::string& command,
                         const std::string& first, const std::string& shown) {
        terminal_->type(keys + enter);
        EXPECT_EQ(server_->read_exact(command.size()), command);
        server_->send(first);
        ASSERT_TRUE(terminal_->wait_for(shown)) << terminal_->screen();
        terminal_->type(ctrl_c);
        ASSERT_TRUE(terminal_->wait_for(skipping)) << terminal_->screen();
    }
};

TEST_F(CtrlCDuringAReply, SkipsTheRestAndTheSessionGoesOn) {
    start();
    skip_a_reply_then_go_on();
    EXPECT_EQ(terminal_->screen().find("hidden"), std::string::npos) << terminal_->screen();
    const std::vector<std::string> rows = rendered(terminal_->screen());
    const std::vector<std::string> expected = {
        "Ok> read", "first part", "The rest of the reply was skipped (7 B)",
        "Ok> next", "shown",      "Ok> ^D"};
    EXPECT_NE(std::search(rows.begin(), rows.end(), expected.begin(), expected.end()), rows.end())
        << "the status line leaves no trace: " << terminal_->screen();
}

// The status line takes a row of its own below a row the reply left open.
TEST_F(CtrlCDuringAReply, TheStatusLineStandsBelowWhatWasShown) {
    start();
    interrupt_after("read", "read", "half a row", "half a row");
    server_->send("Ok");
    ASSERT_TRUE(terminal_->wait_for("The rest of the reply was skipped (0 B)\r\nOk> "))
        << terminal_->screen();
    finish();
    // The terminal echoes the Ctrl-C where the cursor stood.
    const std::vector<std::string> rows = rendered(terminal_->screen());
    const std::vector<std::string> expected = {"Ok> read", "half a row^C",
                                               "The rest of the reply was skipped (0 B)", "Ok> ^D"};
    EXPECT_NE(std::search(rows.begin(), rows.end(), expected.begin(), expected.end()), rows.end())
        << terminal_->screen();
}

TEST_F(CtrlCDuringAReply, IntoAFileKeepsWhatCameBeforeAndSaysTheFileIsIncomplete) {
    TempDir dir;
    interrupt_into_file(dir, "kept\n");
    server_->send("lost\nOk");
    ASSERT_TRUE(terminal_->wait_for(
        "Incomplete file \"out.txt\": the rest of the reply was skipped (5 B)\r\nOk> "))
        << terminal_->screen();
    command("next" + enter, "next");
    finish();
    EXPECT_EQ(dir.read("out.txt"), "kept\n");
}

// A Ctrl-C that comes once the whole text is in the file, with only the
// closing "Ok" still to come, skipped nothing: the file is not called
// incomplete, and the prompt follows.
TEST_F(CtrlCDuringAReply, IntoAFileThatGotTheWholeReplyIsNotCalledIncomplete) {
    TempDir dir;
    interrupt_into_file(dir, "whole\n");
    server_->send("Ok");
    ASSERT_TRUE(terminal_->wait_for("Ok> ")) << terminal_->screen();
    command("next" + enter, "next");
    finish();
    EXPECT_EQ(terminal_->screen().find("Incomplete"), std::string::npos) << terminal_->screen();
    EXPECT_EQ(dir.read("out.txt"), "whole\n");
}

// Ctrl-C during a reply does not depend on a descriptor being free then:
// with none left (the limit taken up by the standard streams, the
// connection and the wake-up), it still skips the reply.
TEST_F(CtrlCDuringAReply, SkipsTheReplyWithNoDescriptorLeft) {
#ifdef SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers' checks need descriptors of their own";
#endif
    if (valgrind_client())
        GTEST_SKIP() << "Valgrind needs descriptors of its own";
    TerminalLaunch launch;
    // Descriptors the test was started with are not the client's to use.
    launch.command =
        sh_around_the_client("exec 3>&- 4>&- 5>&- && ulimit -n 6 && exec \"$@\"", listener_.port());
    start(launch);
    skip_a_reply_then_go_on();
}

// The status line of a long reply into a file fits the terminal as it is at
// each draw, keeps its figures (in the demo server's binary units) and
// gives way to the one of the skipping, which leaves no trace either.
TEST_F(CtrlCDuringAReply, TheStatusLinesFitTheTerminalAndLeaveNoTrace) {
    TempDir dir;
    TerminalLaunch launch;
    launch.directory = dir.path();
    start(launch);
    const std::string name = "a-rather-long-file-name-for-the-test.txt";
    terminal_->type("read > " + name + enter);
    EXPECT_EQ(server_->read_exact(4), "read");
    server_->send_rows(8, 1024);
    ASSERT_TRUE(terminal_->wait_for("\r\x1b[J" + name + ": ")) << terminal_->screen();
    terminal_->resize(30, 30);
    const std::size_t resized_at = terminal_->screen().size();
    server_->send_rows(4, 1024, Millis(250));
    terminal_->type(ctrl_c);
    // Too narrow for a name beside the figures: the figures alone.
    ASSERT_TRUE(terminal_->wait_for("\r\x1b[J0 B (Ctrl-C again quits)")) << terminal_->screen();
    server_->send("skipped\nOk");
    ASSERT_TRUE(terminal_->wait_for("(8 B)\r\nOk> ")) << terminal_->screen();
    finish();
    // Each draw after the resize: one row of 29 cells at most, the figures whole.
    const std::string after = terminal_->screen().substr(resized_at);
    std::size_t draws = 0;
    const std::string draw = "\r\x1b[Ja-r";
    for (std::size_t at = after.find(draw); at != std::string::npos;
         at = after.find(draw, at + 1), ++draws) {
        const std::size_t from = at + draw.size() - 3;
        std::string drawn = after.substr(from, after.find('\r', from) - from);
        drawn = drawn.substr(0, drawn.find("^C"));  // the terminal's echo of the Ctrl-C
        EXPECT_LE(drawn.find_last_not_of(' ') + 1, 29u) << drawn;
        EXPECT_NE(drawn.find(" KiB, "), std::string::npos) << drawn;
        EXPECT_NE(drawn.find("KiB/s"), std::string::npos) << drawn;
    }
    EXPECT_GT(draws, 0u) << terminal_->screen();
    const std::vector<std::string> rows = rendered(terminal_->screen());
    for (const std::string& row : rows)
        EXPECT_EQ(row.find("KiB/s"), std::string::npos) << "left on screen: " << row;
    EXPECT_EQ(dir.read(name).size(), 8u * 1024u + 4u * 1024u);
}

// Keys typed while the rest is skipped are not echoed onto its status
// line; they wait, in their order, for the next prompt.
TEST_F(CtrlCDuringAReply, KeysTypedMeanwhileAreNotEchoedAndReachTheNextPrompt) {
    start();
    interrupt_after("read", "read", "part\n", "part\r\n");
    terminal_->type("4");
    terminal_->type("2");
    ASSERT_TRUE(terminal_->wait_until_read()) << terminal_->screen();
    // The terminal takes keys written to it a moment later, and counts no
    // key of a line not ended: given that moment, they are not taken only
    // once the reply has ended and the echo is back.
    std::this_thread::sleep_for(Millis(100));
    server_->send("rest\nOk");
    ASSERT_TRUE(terminal_->wait_for("The rest of the reply was skipped (5 B)"))
        << terminal_->screen();
    ASSERT_TRUE(terminal_->wait_for("Ok> 42")) << terminal_->screen();
    command("!" + enter, "42!");
    finish();
    const std::vector<std::string> rows = terminal_->shown_rows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "The rest of the reply was skipped (5 B)"),
              rows.end())
        << terminal_->shown();
}

// A terminal that rewraps its rows at a resize (VTE, tmux) makes several
// of a status line drawn before the window narrowed: none of them is
// left once the reply has ended.
TEST_F(CtrlCDuringAReply, AStatusLineRewrappedByANarrowerWindowLeavesNoRow) {
    TempDir dir;
    TerminalLaunch launch;
    launch.directory = dir.path();
    start(launch);
    const std::string name(70, 'n');
    terminal_->type("read > " + name + enter);
    EXPECT_EQ(server_->read_exact(4), "read");
    server_->send_rows(8, 1024);
    ASSERT_TRUE(terminal_->wait_until_shown(name + ": ")) << terminal_->shown();
    terminal_->resize(30, 40, true);
    server_->send_rows(3, 1024);
    server_->send("Ok");
    ASSERT_TRUE(terminal_->wait_for_editor());
    // The line typed, as the narrower window shows it, and the prompt
    // where the status line stood.
    const std::string typed = "Ok> read > " + name;
    const std::string rows =
        typed.substr(0, 40) + "\n" + typed.substr(40, 40) + "\n" + typed.substr(80) + "\n";
    EXPECT_TRUE(terminal_->wait_until_shown(rows + "Ok>\n")) << terminal_->shown();
    EXPECT_TRUE(ends_with(terminal_->shown(), rows + "Ok>\n")) << terminal_->shown();
    finish();
}

// The rest is read with the relay's state as it stood at the Ctrl-C: an
// end marker begun before it ends the reply where it would have.
struct EndRow {
    const char* label;
    std::string first;   // shown before the Ctrl-C
    std::string shown;   // how it shows
    std::string rest;    // read without being shown
    std::string amount;  // what the message says was skipped
};

void PrintTo(const EndRow& row, std::ostream* out) {
    *out << row.label;
}

const EndRow end_rows[] = {
    {"an O shown, then its k", "text O", "text O", "k", "0 B"},
    {"Syntax, then error", "Syntax", "Syntax", " error", "6 B"},
    {"more text and the end in one piece", "part\n", "part\r\n", "more\nOk", "5 B"},
    {"a long rest", "part\n", "part\r\n", std::string(3000, 'r') + "Ok", "2.9 KiB"},
};

class TheRestOfTheReply : public CtrlCDuringAReply, public ::testing::WithParamInterface<EndRow> {};

TEST_P(TheRestOfTheReply, EndsWhereItWouldHaveEnded) {
    const EndRow& row = GetParam();
    start();
    interrupt_after("read", "read", row.first, row.shown);
    server_->send(row.rest);
    ASSERT_TRUE(
        terminal_->wait_for("The rest of the reply was skipped (" + row.amount + ")\r\nOk> "))
        << terminal_->screen();
    // The next reply is read from its own start.
    command("next" + enter, "next", "after\nOk");
    finish();
}

INSTANTIATE_TEST_SUITE_P(CtrlCDuringAReply, TheRestOfTheReply, ::testing::ValuesIn(end_rows),
                         row_name<EndRow>);

// A second Ctrl-C while the rest is read ends the client as Ctrl-C did
// before: by the signal, with the terminal in its own line mode again.
TEST_F(CtrlCDuringAReply, ASecondOneEndsTheClientByTheSignal) {
    start();
    interrupt_after("read", "read", "part\n", "part\r\n");
    terminal_->type(ctrl_c);
    EXPECT_EQ(terminal_->wait_exit(), 128 + SIGINT) << terminal_->screen();
    EXPECT_TRUE(terminal_->mode().c_lflag & ICANON);
    EXPECT_TRUE(terminal_->mode().c_lflag & ECHO);
}

// Lines pasted and answered at once while Ctrl-C comes again and again:
// each one lands while a line is edited (it drops that line), while a
// reply is awaited (it skips that reply) or between the two, and there too
// it must not end the client. With noflsh the terminal keeps what was
// pasted at each Ctrl-C, so that the lines go on coming.
TEST(CtrlCBetweenTwoCommands, NeverEndsTheClient) {
    if (const char* why = no_line_editing_here())
        GTEST_SKIP() << why;
    Listener listener;
    TerminalLaunch launch;
    launch.environment = {"CONSOLE_CLIENT_HISTORY="};
    launch.command = sh_around_the_client("stty noflsh && exec \"$@\"", listener.port());
    Terminal terminal(listener.port(), launch);
    Connection server = listener.accept();
    ASSERT_TRUE(server.valid());
    ASSERT_TRUE(terminal.wait_for_editor());
    std::thread answering([&server] {
        while (server.read_exact(1) == "x")
            server.send("Ok");
    });
    const auto prompts = [&terminal] {
        const std::string& screen = terminal.screen();
        std::size_t count = 0;
        for (std::size_t at = screen.find("Ok> "); at != std::string::npos;
             at = screen.find("Ok> ", at + 1))
            ++count;
        return count;
    };
    // The editor has the terminal again, and has read all that was typed:
    // no reply is being skipped.
    const auto settled = [&terminal, &prompts](std::size_t before) {
        return prompts() > before && terminal.wait_for_editor() && terminal.wait_until_read() &&
               !(terminal.mode().c_lflag & ICANON);
    };
    // Each Ctrl-C a little later after its line than the one before, and
    // the next line once the editor has the terminal again: a second Ctrl-C
    // while the same reply is skipped would end the client, as it is to.
    bool going = true;
    for (int line = 0; line < 300 && going; ++line) {
        const std::size_t before = prompts();
        terminal.type("x" + enter);
        const auto then =
            std::chrono::steady_clock::now() + std::chrono::microseconds(line * 7 % 400);
        while (std::chrono::steady_clock::now() < then) {
        }
        terminal.type(ctrl_c);
        while (going && !settled(before))
            going = terminal.wait_for_more();
    }
    EXPECT_TRUE(going) << "no prompt came again: " << terminal.screen();
    EXPECT_TRUE(terminal.wait_until_read()) << terminal.screen();
    terminal.type(ctrl_u + ctrl_d);
    EXPECT_EQ(terminal.wait_exit(), 0) << terminal.screen();
    answering.join();
}

// From a script nothing changes: SIGINT during a reply ends the client.
TEST(CtrlCFromAScript, EndsTheClientDuringAReplyAsAlways) {
    if (windows_client())
        GTEST_SKIP() << "a signal is not how Ctrl-C reaches a Windows program";
    Outcome run = converse("read\nnext\n",
                           {Expect("read"), Send("part\n"), Sync("part\n"),
                            Call([](ClientProcess& client) { ::kill(client.pid(), SIGINT); })});
    EXPECT_EQ(run.status, 128 + SIGINT);
    EXPECT_EQ(run.output, hints + "Ok> part\n");
}

}  // namespace
