// The Windows build at the Windows console, under Wine at a pseudo-terminal:
// Wine makes the terminal the console, and what is typed there reaches the
// client as console key events (arrows, Ctrl and Alt keys, characters) and
// Ctrl-C as a console control event. The screen is read as Wine draws it,
// through a model of the terminal (support/screen.h).
#include "support/client_process.h"
#include "support/conversation.h"
#include "support/file_text.h"
#include "support/row_names.h"
#include "support/terminal.h"
#include "support/terminal_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;
using namespace keys;

const std::string escape = "\x1b";

// Whether the file `name` in `dir` comes to hold `text` (the screen may
// show the prompt that stood before the reply's).
bool holds(const TempDir& dir, const std::string& name, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + hard_limit;
    while (dir.read(name) != text && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(Millis(5));
    return dir.read(name) == text;
}

// The path of `unix_path` as the Windows build sees it under Wine.
std::string windows_path(const std::string& unix_path) {
    return "Z:" + unix_path;
}

// History goes nowhere unless the test says where.
class AtTheConsole : public ::testing::Test {
protected:
    void SetUp() override {
        if (!windows_client())
            GTEST_SKIP() << "for the Windows build at the Windows console";
    }
    // Starts the client, or `command` for it under Wine (cmd, to set the
    // console's code page first).
    void start(TerminalLaunch launch = {}) {
        launch.environment.insert(launch.environment.begin(), "CONSOLE_CLIENT_HISTORY=");
        terminal_ = std::make_unique<Terminal>(listener_.port(), launch);
        server_ = std::make_unique<Connection>(listener_.accept(Millis(60000)));
        ASSERT_TRUE(server_->valid());
        ASSERT_TRUE(wait_for_prompt()) << terminal_->shown();
        // Wine's console takes the terminal out of its line mode a moment
        // after the first prompt shows; keys typed before then would be
        // the terminal's, and lost.
        ASSERT_TRUE(terminal_->wait_for_editor()) << terminal_->shown();
    }
    // Under cmd with the console's code page `code_page`, in `directory`.
    void start_with_code_page(int code_page, const std::string& directory = {},
                              const std::vector<std::string>& environment = {}) {
        TerminalLaunch launch;
        launch.directory = directory;
        launch.environment = environment;
        const std::vector<std::string> client = client_command();
        launch.command = {"wine", "cmd", "/c",
                          "chcp " + std::to_string(code_page) + " >nul & " +
                              windows_path(client.back()) + " " + std::to_string(listener_.port())};
        start(launch);
    }
    // Waits until the screen's last row is a fresh prompt.
    bool wait_for_prompt() {
        for (;;) {
            const std::string shown = terminal_->shown();
            if (ends_with(shown, "Ok>\n"))
                return true;
            if (!terminal_->wait_for_more())
                return false;
        }
    }
    // Types `keys`, expects the server to get `sent`, answers "Ok" and waits
    // for the prompt after it.
    void command(const std::string& keys, const std::string& sent) {
        terminal_->type(keys);
        EXPECT_EQ(server_->read_exact(sent.size()), sent) << terminal_->shown();
        server_->send("Ok");
        EXPECT_TRUE(wait_for_prompt()) << terminal_->shown();
    }
    // Types `keys` one key at a time, each once the screen shows the one
    // before it done: a key that the console reads together with the next
    // would be read as one (Esc then a letter is Alt and the letter).
    void type_keys(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            terminal_->type(key);
            ASSERT_TRUE(terminal_->wait_for_more()) << terminal_->shown();
        }
    }
    void finish() {
        terminal_->type(ctrl_d);
        EXPECT_EQ(terminal_->wait_exit(), 0) << terminal_->shown();
        EXPECT_EQ(server_->read_to_end(), "");
    }

    Listener listener_;
    std::unique_ptr<Terminal> terminal_;
    std::unique_ptr<Connection> server_;
};

struct EditCase {
    const char* label;
    std::vector<std::string> keys;  // each typed once the one before has shown
    std::string sent;
};

// A row shows as its label in the test's name.
void PrintTo(const EditCase& row, std::ostream* out) {
    *out << row.label;
}

class EditingAtTheConsole : public AtTheConsole, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditingAtTheConsole, KeysEditMidLine) {
    start();
    type_keys(GetParam().keys);
    command(enter, GetParam().sent);
    finish();
}

const EditCase edit_cases[] = {
    {"Left then text", {"abc", left, left, "X"}, "aXbc"},
    {"Home and End", {"mid", home, "[", end, "]"}, "[mid]"},
    {"Ctrl-U back to the start", {"one two", left, left, left, ctrl_u}, "two"},
    {"Ctrl-K to the end", {"one two", left, left, left, ctrl_k}, "one "},
    {"Ctrl-W a word back", {"cp a/b.txt", ctrl_w, "x"}, "cp x"},
    {"Ctrl-Left a word", {"one two three", ctrl_left, "X"}, "one two Xthree"},
    {"Alt-B Alt-F Alt-D", {"one two three", alt_b, alt_b, alt_f, alt_d}, "one two"},
    {"Backspace and Delete", {"abcd", left, left, backspace, delete_forward}, "ad"},
    {"Esc clears the line", {"typed", escape, "new"}, "new"},
    {"Tab before the mark types a tab", {"a", tab, "b"}, "a\tb"},
    {"Ctrl-Y yanks what Ctrl-W killed", {"one two", ctrl_w, ctrl_a, "\x19"}, "twoone "},
    // Nothing older, nothing newer: the line stays (and nothing is drawn
    // until the "!").
    {"Up and Down keep the newest line", {"draft", up + down + "!"}, "draft!"},
};

INSTANTIATE_TEST_SUITE_P(Keys, EditingAtTheConsole, ::testing::ValuesIn(edit_cases),
                         row_name<EditCase>);

TEST_F(AtTheConsole, CtrlCAtThePromptDropsTheLineAndTheRunGoesOn) {
    start();
    terminal_->type("half typed");
    ASSERT_TRUE(terminal_->wait_until_shown("Ok> half typed")) << terminal_->shown();
    terminal_->type(ctrl_c);
    ASSERT_TRUE(terminal_->wait_until_shown("Ok> half typed^C\nOk>\n")) << terminal_->shown();
    command("x" + enter, "x");
    finish();
}

// Many lines pasted, each answered at once, while Ctrl-C comes every
// tenth of a second: one that lands while a line is edited drops it, one
// while a reply is awaited skips it, and one between the two must not end
// the session either.
TEST_F(AtTheConsole, CtrlCBetweenTwoCommandsNeverEndsTheSession) {
    TempDir dir;
    TerminalLaunch launch;
    launch.directory = dir.path();
    start(launch);
    std::thread answering([this] {
        while (server_->read_exact(1) == "x") {
            std::this_thread::sleep_for(Millis(10));
            server_->send("a reply of a few words\nand a second row\nOk");
        }
    });
    for (int line = 0; line < 100; ++line) {
        terminal_->type("x > out.txt" + enter);
        std::this_thread::sleep_for(std::chrono::microseconds(line * 130 % 3000));
        terminal_->type(ctrl_c);
        std::this_thread::sleep_for(Millis(30));
    }
    std::this_thread::sleep_for(Millis(500));
    EXPECT_TRUE(terminal_->wait_until_read()) << terminal_->shown();
    terminal_->type(ctrl_u + ctrl_d);
    EXPECT_EQ(terminal_->wait_exit(), 0) << terminal_->shown();
    answering.join();
}

// A server that closes the connection while the user sits at the prompt
// is told at once, in the lines of a connection lost during a command
// (select watches it beside the console's keys), and the line typed stays.
TEST_F(AtTheConsole, AServerGoneAtThePromptIsToldAtOnce) {
    start();
    terminal_->type("half typed");
    ASSERT_TRUE(terminal_->wait_until_shown("Ok> half typed")) << terminal_->shown();
    server_->close();
    EXPECT_EQ(terminal_->wait_exit(), 1) << terminal_->shown();
    EXPECT_NE(
        terminal_->shown().find("Ok> half typed\nException!\nException was caught:Could not "
                                "read from socket.\nconsole-client: the server at "
                                "127.0.0.1:" +
                                std::to_string(listener_.port()) + " closed the connection\n"),
        std::string::npos)
        << terminal_->shown();
}

// Bytes that come at the prompt are the next reply's start.
TEST_F(AtTheConsole, BytesThatComeAtThePromptWaitForTheNextReply) {
    start();
    server_->send("early ");
    std::this_thread::sleep_for(Millis(300));  // watched once, then no more
    command("next" + enter, "next");
    EXPECT_TRUE(terminal_->wait_until_shown("Ok> next\nearly Ok>")) << terminal_->shown();
    finish();
}

// Lines typed ahead (or pasted) in one go are each sent in turn.
TEST_F(AtTheConsole, LinesTypedAheadAreTheNextLines) {
    start();
    terminal_->type("one" + enter + "two" + enter);
    EXPECT_EQ(server_->read_exact(3), "one");
    server_->send("Ok");
    EXPECT_EQ(server_->read_exact(3), "two") << terminal_->shown();
    server_->send("Ok");
    ASSERT_TRUE(wait_for_prompt()) << terminal_->shown();
    finish();
}

// A reply into a file that runs for more than a second shows its progress
// on the console's status line, and the screen ends as it would without it.
TEST_F(AtTheConsole, ALongReplyIntoAFileShowsItsProgressThenLeavesNoTrace) {
    TempDir dir;
    TerminalLaunch launch;
    launch.directory = dir.path();
    start(launch);
    terminal_->type("read > out.txt" + enter);
    EXPECT_EQ(server_->read_exact(4), "read");
    server_->send_rows(12, 1000);
    ASSERT_TRUE(terminal_->wait_until_shown("out.txt: ")) << terminal_->shown();
    server_->send("Ok");
    ASSERT_TRUE(wait_for_prompt()) << terminal_->shown();
    EXPECT_TRUE(ends_with(terminal_->shown(), "\nOk> read > out.txt\nOk>\n")) << terminal_->shown();
    finish();
    EXPECT_EQ(dir.read("out.txt").size(), 12u * 1000u);
}

// STATUS_CONTROL_C_EXIT, as Wine gives it to POSIX: its low byte.
constexpr int interrupted_status = 0xC000013A & 0xFF;

TEST_F(AtTheConsole, CtrlCDuringAReplySkipsTheRestAndASecondEndsTheClient) {
    start();
    terminal_->type("read" + enter);
    EXPECT_EQ(server_->read_exact(4), "read");
    server_->send("first part\n");
    ASSERT_TRUE(terminal_->wait_until_shown("first part")) << terminal_->shown();
    terminal_->type(ctrl_c);
    ASSERT_TRUE(terminal_->wait_until_shown("Skipping the rest of the reply"))
        << terminal_->shown();
    server_->send("hidden\nOk");
    ASSERT_TRUE(wait_for_prompt()) << terminal_->shown();
    EXPECT_NE(terminal_->shown().find("first part\nThe rest of the reply was skipped (7 B)\nOk>"),
              std::string::npos)
        << terminal_->shown();

    terminal_->type("more" + enter);
    EXPECT_EQ(server_->read_exact(4), "more");
    server_->send("second part\n");
    ASSERT_TRUE(terminal_->wait_until_shown("second part")) << terminal_->shown();
    terminal_->type(ctrl_c);
    ASSERT_TRUE(terminal_->wait_until_shown("Ctrl-C again quits")) << terminal_->shown();
    terminal_->type(ctrl_c);
    EXPECT_EQ(terminal_->wait_exit(), interrupted_status) << terminal_->shown();
    EXPECT_EQ(terminal_->shown().find("hidden"), std::string::npos) << terminal_->shown();
}

TEST_F(AtTheConsole, UpAndCtrlRReachALineTypedInAnEarlierRun) {
    TempDir dir;
    TerminalLaunch launch;
    launch.environment = {"CONSOLE_CLIENT_HISTORY=" + windows_path(dir.path() + "/history")};
    start(launch);
    command("radix 16" + enter, "radix 16");
    command(" secret 1234" + enter, " secret 1234");
    finish();
    EXPECT_EQ(dir.read("history"), "radix 16\n");

    start(launch);
    command(up + enter, "radix 16");
    finish();

    // The search ends at a cursor key, keeps the line found and moves.
    start(launch);
    type_keys({ctrl_r, "dix", right});
    command("X" + enter, "radXix 16");
    finish();
}

// A history line is sent with its own bytes, a tab and a byte that is no
// character of the code page (932: a lead byte without its second) kept,
// reached by Up or by Ctrl-R.
TEST_F(AtTheConsole, AHistoryLineIsSentWithItsOwnBytes) {
    TempDir dir;
    dir.write("history", "read \x81 1\ntab\tsep\n");
    const std::vector<std::string> environment = {"CONSOLE_CLIENT_HISTORY=" +
                                                  windows_path(dir.path() + "/history")};
    start_with_code_page(932, dir.path(), environment);
    command(up + enter, "tab\tsep");
    command(up + up + enter, "read \x81 1");
    type_keys({ctrl_r, "read"});
    command(enter, "read \x81 1");
    finish();
}

// What was typed past the line that ends the client is left for the shell
// (cmd here), as on POSIX.
TEST_F(AtTheConsole, WhatIsTypedAheadAtTheEndIsLeftForTheShell) {
    TerminalLaunch launch;
    launch.environment = {"CONSOLE_CLIENT_HISTORY="};
    launch.command = {"wine", "cmd"};
    terminal_ = std::make_unique<Terminal>(listener_.port(), launch);
    ASSERT_TRUE(terminal_->wait_until_shown(">")) << terminal_->shown();
    ASSERT_TRUE(terminal_->wait_for_editor()) << terminal_->shown();
    terminal_->type(windows_path(client_command().back()) + " " + std::to_string(listener_.port()) +
                    enter);
    server_ = std::make_unique<Connection>(listener_.accept(Millis(60000)));
    ASSERT_TRUE(server_->valid());
    ASSERT_TRUE(wait_for_prompt()) << terminal_->shown();
    ASSERT_TRUE(terminal_->wait_for_editor()) << terminal_->shown();
    terminal_->type("quit" + enter + "set /a 6*7" + enter);
    EXPECT_TRUE(terminal_->wait_until_shown("\n42")) << terminal_->shown();
    terminal_->type("exit" + enter);
    EXPECT_EQ(terminal_->wait_exit(), 0) << terminal_->shown();
    EXPECT_EQ(server_->read_to_end(), "");
}

// A backslash splits the folders of a name, as a slash does.
TEST_F(AtTheConsole, TabCompletesAfterABackslash) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() + "/folder");
    dir.write("folder/inner.txt", "");
    TerminalLaunch launch;
    launch.directory = dir.path();
    start(launch);
    terminal_->type("x > folder\\in" + tab + enter);
    EXPECT_EQ(server_->read_exact(1), "x");
    server_->send("reply\nOk");
    ASSERT_TRUE(wait_for_prompt()) << terminal_->shown();
    EXPECT_TRUE(holds(dir, "folder/inner.txt", "reply\n")) << terminal_->shown();
    std::string whole = windows_path(dir.path() + "/folder/");
    std::replace(whole.begin(), whole.end(), '/', '\\');
    terminal_->type("y > " + whole + "in" + tab + enter);
    EXPECT_EQ(server_->read_exact(1), "y");
    server_->send("again\nOk");
    ASSERT_TRUE(wait_for_prompt()) << terminal_->shown();
    EXPECT_TRUE(holds(dir, "folder/inner.txt", "again\n")) << terminal_->shown();
    finish();
}

TEST_F(AtTheConsole, TabCompletesAFileNameAfterTheMark) {
    TempDir dir;
    dir.write("alpha.txt", "");
    dir.write("alpine.log", "");
    TerminalLaunch launch;
    launch.directory = dir.path();
    start(launch);
    // The common part, then the choices on a second Tab, then the one name.
    terminal_->type("read > al" + tab + tab);
    ASSERT_TRUE(terminal_->wait_until_shown("alpha.txt   alpine.log\nOk> read > alp"))
        << terminal_->shown();
    terminal_->type("h" + tab + enter);
    EXPECT_EQ(server_->read_exact(4), "read");
    server_->send("dump\nOk");
    ASSERT_TRUE(wait_for_prompt()) << terminal_->shown();
    finish();
    EXPECT_EQ(dir.read("alpha.txt"), "dump\n");
}

struct CodePageCase {
    const char* label;
    int code_page;
    std::string typed;  // UTF-8, as the terminal sends it
    std::string sent;
};

void PrintTo(const CodePageCase& row, std::ostream* out) {
    *out << row.label;
}

class CharactersAtTheConsole : public AtTheConsole,
                               public ::testing::WithParamInterface<CodePageCase> {};

// What cooked mode sends: the console's input code page; a character the
// code page has no form for is refused at the key, not sent as "?".
TEST_P(CharactersAtTheConsole, ReachTheServerAsTheCodePageEncodesThem) {
    start_with_code_page(GetParam().code_page);
    command(GetParam().typed + enter, GetParam().sent);
    finish();
}

const CodePageCase code_page_cases[] = {
    {"UTF-8", 65001, "caf\xc3\xa9", "caf\xc3\xa9"},
    {"Windows 1252", 1252, "caf\xc3\xa9", "caf\xe9"},
    {"the OEM code page 437", 437, "caf\xc3\xa9", "caf\x82"},
    {"a character 1252 has no form for", 1252, "a\xe6\x97\xa5z", "az"},
    {"a wide character is one", 65001, "\xe6\x97\xa5\xe6\x9c\xac" + backspace, "\xe6\x97\xa5"},
    {"a surrogate pair is one", 65001, "a\xf0\x9f\x98\x80" + backspace + "z", "az"},
};

INSTANTIATE_TEST_SUITE_P(CodePages, CharactersAtTheConsole, ::testing::ValuesIn(code_page_cases),
                         row_name<CodePageCase>);

struct NameCase {
    const char* label;
    int code_page;
    std::string file;   // UTF-8, as Wine shows the Windows name on POSIX
    std::string typed;  // after "x > "
    std::string lands;  // the file the reply goes into
};

void PrintTo(const NameCase& row, std::ostream* out) {
    *out << row.label;
}

class NamesAtTheConsole : public AtTheConsole, public ::testing::WithParamInterface<NameCase> {};

// The names are the Windows API's wide ones, put into the line in the
// console's code page, and the file opened is the one completed.
TEST_P(NamesAtTheConsole, CompleteInTheConsolesCodePage) {
    TempDir dir;
    dir.write(GetParam().file, "");
    start_with_code_page(GetParam().code_page, dir.path());
    terminal_->type("x > " + GetParam().typed + tab);
    ASSERT_TRUE(terminal_->wait_for_more()) << terminal_->shown();
    terminal_->type(enter);
    EXPECT_EQ(server_->read_exact(1), "x");
    server_->send("reply\nOk");
    ASSERT_TRUE(wait_for_prompt()) << terminal_->shown();
    finish();
    EXPECT_EQ(dir.read(GetParam().lands), "reply\n");
}

const NameCase name_cases[] = {
    {"a name in 1252", 1252, "caf\xc3\xa9.txt", "caf", "caf\xc3\xa9.txt"},
    {"a name in UTF-8", 65001, "\xe6\x97\xa5\xe6\x9c\xac.txt", "\xe6\x97\xa5",
     "\xe6\x97\xa5\xe6\x9c\xac.txt"},
    {"a name 1252 cannot hold is not completed", 1252, "ab\xe6\x97\xa5.txt", "ab", "ab"},
};

INSTANTIATE_TEST_SUITE_P(CodePages, NamesAtTheConsole, ::testing::ValuesIn(name_cases),
                         row_name<NameCase>);

// At the console a failed connection says why on standard error, under the
// fixed text, in the words the POSIX terminal uses for Winsock's reason
// (the startup tests hold the bytes through a pipe).
TEST(FailureAtTheConsole, SaysWhyUnderTheFixedText) {
    if (!windows_client())
        GTEST_SKIP() << "for the Windows build at the Windows console";
    ClosedPort nobody;
    TerminalLaunch launch;
    launch.environment = {"CONSOLE_CLIENT_HISTORY="};
    Terminal terminal(nobody.port(), launch);
    EXPECT_EQ(terminal.wait_exit(), 1);
    const std::string shown = terminal.shown();
    EXPECT_NE(shown.find("Exception was caught:Could not bind to port.\nconsole-client: nothing "
                         "accepts connections at 127.0.0.1:" +
                         std::to_string(nobody.port()) + " (Connection refused)\n"),
              std::string::npos)
        << shown;
}

// The help says where the history lives on Windows and which manual the
// zip holds.
TEST(WindowsHelp, NamesTheHistoryFolderAndTheHtmlManual) {
    if (!windows_client())
        GTEST_SKIP() << "for the Windows build";
    ClientProcess client({"--help"});
    EXPECT_EQ(client.wait_exit(), 0);
    const std::string help = client_text(client.output());
    EXPECT_NE(help.find("%LOCALAPPDATA%\\console-client\\history"), std::string::npos) << help;
    EXPECT_NE(help.find("console-client.1.html"), std::string::npos) << help;
    EXPECT_EQ(help.find("console-client(1)"), std::string::npos) << help;
}

}  // namespace
