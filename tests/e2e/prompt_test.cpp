// The line editor at a pseudo-terminal, where the reply left the prompt:
// drawn from its column, with nothing left of it drawn over, whatever the
// key; and the habits of the shells' editors (Esc, Down, Ctrl-C on a
// wrapped line, a long list of names). The screen is read through the
// tests' model of an xterm (support/screen.h), which answers when asked
// where its cursor is, unless a test says it does not.
#include "support/conversation.h"
#include "support/row_names.h"
#include "support/terminal.h"
#include "support/terminal_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;
using namespace keys;

const std::string esc = "\x1b";

class AtThePrompt : public AtTheTerminal {
protected:
    // Sends `line`, and answers it with `reply`, which leaves the prompt
    // where it ends.
    void reply_to(const std::string& line, const std::string& reply) {
        terminal_->type(line + enter);
        EXPECT_EQ(server_->read_exact(line.size()), line);
        server_->send(reply);
    }
    // Enter after `keys` sends `sent`, which the server answers with "Ok";
    // then waits until the editor has the terminal again.
    void expect_sent(const std::string& keys, const std::string& sent) {
        terminal_->type(keys + enter);
        EXPECT_EQ(server_->read_exact(sent.size()), sent);
        server_->send("Ok");
        ASSERT_TRUE(terminal_->wait_for_editor()) << terminal_->screen();
    }
    // Waits until the screen no longer shows `text`.
    bool wait_until_gone(const std::string& text) {
        while (terminal_->shown().find(text) != std::string::npos)
            if (!terminal_->wait_for_more())
                return false;
        return true;
    }
    // Waits until a row of the screen is `row` whole.
    bool wait_for_row(const std::string& row) {
        return terminal_->wait_until_shown("\n" + row + "\n");
    }
};

struct OpenRow {
    const char* label;
    std::string reply;  // before its closing "Ok"
    std::string shown;  // what the screen shows of it
    bool tells_position;
};

void PrintTo(const OpenRow& row, std::ostream* out) {
    *out << row.label;
}

class APromptAfterARowLeftOpen : public AtThePrompt,
                                 public ::testing::WithParamInterface<OpenRow> {};

// The keys of the first fault: an edit at the line's start, a line from
// the history, Ctrl-U; what the reply left stays as it is.
TEST_P(APromptAfterARowLeftOpen, IsDrawnFromItsColumnAndNothingLeftOfItChanges) {
    const OpenRow& row = GetParam();
    TerminalLaunch launch;
    launch.tells_position = row.tells_position;
    start(launch);
    command("earlier" + enter, "earlier");
    reply_to("show", row.reply + "Ok");
    const std::string left = row.shown + "Ok>";
    ASSERT_TRUE(wait_for_row(left)) << terminal_->shown();
    terminal_->type("hello" + ctrl_a + "X");
    EXPECT_TRUE(wait_for_row(left + " Xhello")) << terminal_->shown();
    terminal_->type(up);
    EXPECT_TRUE(wait_for_row(left + " show")) << terminal_->shown();
    terminal_->type(ctrl_u);
    EXPECT_TRUE(wait_for_row(left)) << terminal_->shown();
    expect_sent("sent", "sent");
    finish();
}

const OpenRow open_rows[] = {
    {"plain text", "The value is 42", "The value is 42", true},
    {"plain text, the terminal silent", "The value is 42", "The value is 42", false},
    {"colours and wide characters", "\x1b[1mbold\x1b[0m \xe6\x97\xa5\xe6\x9c\xac",
     "bold \xe6\x97\xa5\xe6\x9c\xac", true},
    {"colours and wide characters, the terminal silent",
     "\x1b[1mbold\x1b[0m \xe6\x97\xa5\xe6\x9c\xac", "bold \xe6\x97\xa5\xe6\x9c\xac", false},
    {"a tab", "a\tb", "a       b", false},
};
INSTANTIATE_TEST_SUITE_P(AtThePrompt, APromptAfterARowLeftOpen, ::testing::ValuesIn(open_rows),
                         row_name<OpenRow>);

// The "O" of the closing "Ok" came alone, the "k" after it: the prompt is
// "Ok> " all the same, for a line that wraps, and below a list of names.
TEST_F(AtThePrompt, AnOkWhoseOCameAloneIsThePromptWhole) {
    TempDir dir;
    dir.write("alpha.txt", "");
    dir.write("alpine.log", "");
    TerminalLaunch launch;
    launch.directory = dir.path();
    start(launch);
    reply_to("read", "abcO");
    ASSERT_TRUE(terminal_->wait_until_shown("abcO")) << terminal_->shown();
    server_->send("k");
    ASSERT_TRUE(wait_for_row("abcOk>")) << terminal_->shown();
    const std::string line(100, 'x');
    terminal_->type(line);
    EXPECT_TRUE(wait_for_row("abcOk> " + line.substr(0, 93) + "\n" + line.substr(93)))
        << terminal_->shown();
    terminal_->type(enter);
    EXPECT_EQ(server_->read_exact(line.size()), line) << "the line sent is the line shown";
    server_->send("defO");
    ASSERT_TRUE(terminal_->wait_until_shown("defO")) << terminal_->shown();
    server_->send("k");
    terminal_->type("x > al" + tab + tab);
    EXPECT_TRUE(wait_for_row("alpha.txt   alpine.log\nOk> x > alp")) << terminal_->shown();
    terminal_->type(ctrl_u);
    finish();
}

// Keys typed while the reply still comes are the line's, in their order,
// before and around the terminal's answer to where its cursor is.
TEST_F(AtThePrompt, KeysTypedBeforeTheTerminalAnswersKeepTheirOrder) {
    start();
    terminal_->type("read" + enter);
    EXPECT_EQ(server_->read_exact(4), "read");
    server_->send("part");
    ASSERT_TRUE(terminal_->wait_until_shown("part")) << terminal_->shown();
    terminal_->type("ahead");
    ASSERT_TRUE(terminal_->wait_until_shown("partahead")) << "the terminal's own echo";
    server_->send("Ok");
    ASSERT_TRUE(terminal_->wait_until_shown("Ok> ahead")) << terminal_->shown();
    expect_sent("!", "ahead!");
    finish();
}

// Esc is Esc after a short while, not the start of an Alt key: it ends a
// search, and what follows is typed.
TEST_F(AtThePrompt, AnEscAloneEndsTheSearch) {
    TempDir dir;
    dir.write("history", "mul 5\nother\n");
    TerminalLaunch launch;
    launch.environment = {"CONSOLE_CLIENT_HISTORY=" + dir.path() + "/history"};
    start(launch);
    terminal_->type(ctrl_r + "mul");
    ASSERT_TRUE(wait_for_row("bck:mul")) << terminal_->shown();
    terminal_->type(esc);
    EXPECT_TRUE(wait_until_gone("bck:")) << terminal_->shown();
    EXPECT_TRUE(wait_for_row("Ok> mul 5")) << terminal_->shown();
    std::this_thread::sleep_for(Millis(300));
    expect_sent("b", "bmul 5");  // Alt-B would have moved the cursor
    finish();
}

// 30 columns, 63 characters, the cursor on the first row: Ctrl-C ends
// below the whole line.
TEST_F(AtThePrompt, CtrlCOnAWrappedLinePutsTheNewPromptBelowTheWholeLine) {
    start();
    terminal_->resize(30, 30);
    const std::string line(63, 'x');
    terminal_->type(line);
    ASSERT_TRUE(wait_for_row("Ok> " + line.substr(0, 26) + "\n" + line.substr(26, 30) + "\n" +
                             line.substr(56)))
        << terminal_->shown();
    terminal_->type(ctrl_a);
    // The cursor's move shown first: the terminal throws away what is still
    // to be shown when Ctrl-C makes its signal.
    while (terminal_->model().cursor_column() != 4)
        ASSERT_TRUE(terminal_->wait_for_more()) << terminal_->shown();
    terminal_->type(ctrl_c);
    EXPECT_TRUE(wait_for_row(line.substr(56) + "^C\nOk>")) << terminal_->shown();
    expect_sent("next", "next");
    finish();
}

// A name that begins with a space cannot be written after ">", where
// spaces are skipped: it is not completed, with a bell.
TEST_F(AtThePrompt, ANameThatBeginsWithASpaceIsNotCompleted) {
    TempDir dir;
    dir.write(" lead.txt", "");
    TerminalLaunch launch;
    launch.directory = dir.path();
    start(launch);
    terminal_->type("cmd > " + tab);
    ASSERT_TRUE(terminal_->wait_for("cmd > \a")) << terminal_->screen();
    command_into_file("x" + enter, "cmd", "reply\nOk");
    finish();
    EXPECT_EQ(dir.read("x"), "reply\n");
    EXPECT_EQ(dir.read(" lead.txt"), "");
}

// More names than the screen has rows: a second Tab asks first.
TEST_F(AtThePrompt, ASecondTabAsksBeforeListingMoreThanAScreenful) {
    TempDir dir;
    for (int i = 0; i < 400; ++i)
        dir.write("name" + std::to_string(1000 + i), "");
    TerminalLaunch launch;
    launch.directory = dir.path();
    start(launch);
    terminal_->type("x > " + tab + tab);
    ASSERT_TRUE(terminal_->wait_for("Display all 400 possibilities? (y or n)"))
        << terminal_->screen();
    terminal_->type("n");
    EXPECT_TRUE(wait_for_row("Display all 400 possibilities? (y or n)\nOk> x > name1"))
        << terminal_->shown();
    EXPECT_EQ(terminal_->screen().find("name1399"), std::string::npos) << "not listed";
    terminal_->type(tab + "y");
    EXPECT_TRUE(terminal_->wait_until_shown("name1399")) << terminal_->shown();
    EXPECT_TRUE(terminal_->wait_until_shown("\nOk> x > name1\n")) << terminal_->shown();
    terminal_->type(ctrl_u);
    finish();
}

// At a terminal of an unknown kind the line is drawn as at any other: the
// search's row changes in place.
TEST_F(AtThePrompt, AnUnknownTerminalIsDrawnOnAsAnyOther) {
    TempDir dir;
    dir.write("history", "add 1\nadd 2\n");
    TerminalLaunch launch;
    launch.environment = {"TERM=no-such-terminal",
                          "CONSOLE_CLIENT_HISTORY=" + dir.path() + "/history"};
    start(launch);
    terminal_->type(ctrl_r + "a");
    ASSERT_TRUE(wait_for_row("bck:a")) << terminal_->shown();
    terminal_->type("d");
    ASSERT_TRUE(wait_for_row("bck:ad")) << terminal_->shown();
    const std::vector<std::string> rows = terminal_->shown_rows();
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::string& row) { return row.rfind("bck", 0) == 0; }),
              1)
        << terminal_->shown();
    command(enter, "add 2");
    finish();
}

// A terminal that draws nothing but text: the line is read plainly, as
// the terminal's own line mode reads it, then sent and kept.
TEST_F(AtThePrompt, ADumbTerminalReadsTheLinePlainlyAndKeepsItInTheHistory) {
    TempDir dir;
    TerminalLaunch launch;
    launch.environment = {"TERM=dumb", "CONSOLE_CLIENT_HISTORY=" + dir.path() + "/history"};
    start(launch);
    terminal_->type("radix 16" + enter);
    EXPECT_EQ(server_->read_exact(8), "radix 16");
    server_->send("Ok");
    ASSERT_TRUE(terminal_->wait_for("radix 16\r\nOk> ")) << terminal_->screen();
    EXPECT_EQ(terminal_->screen().find("\x1b["), std::string::npos) << terminal_->screen();
    finish();
    EXPECT_EQ(dir.read("history"), "radix 16\n");
}

}  // namespace
