// The real client at a pseudo-terminal, typed at as a person would.
#include "support/terminal.h"
#include "support/client_process.h"
#include "support/conversation.h"
#include "support/terminal_session.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;

using namespace keys;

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
    ASSERT_TRUE(terminal_->wait_for("alpha.txt   alpine.log\r\nOk> read > alp"))
        << terminal_->screen();
    command_into_file("h" + tab + enter, "read", "dump\nOk");
    finish();
    EXPECT_EQ(dir.read("alpha.txt"), "dump\n");
}

// A file name is put into the line as text: its bytes never act as keys.
// A name that holds a control character or a byte that is no character of
// the locale is not completed (a bell), and the line stays as typed; names
// that part inside a character complete as far as their whole characters
// agree.
struct TabRow {
    const char* label;
    std::string typed;
    std::string command;
    std::string file;  // where the reply lands
};

void PrintTo(const TabRow& row, std::ostream* out) {
    *out << row.label;
}

class TabAfterTheMark : public AtTheTerminal, public ::testing::WithParamInterface<TabRow> {};

TEST_P(TabAfterTheMark, PutsNamesIntoTheLineAsTextNeverAsKeys) {
    const TabRow& row = GetParam();
    TempDir dir;
    for (const char* name : {"nl\nsecret.txt",
                             "a\x15"
                             "b.txt",
                             "lat\xe9.txt", "caf\xc3\xa9.txt", "xa\xc3\xa9", "xa\xc3\xa8"})
        dir.write(name, "");
    TerminalLaunch launch;
    launch.directory = dir.path();
    start(launch);
    command_into_file(row.typed + tab + enter, row.command, "reply\nOk");
    EXPECT_EQ(dir.read(row.file), "reply\n");
    finish();  // nothing more was sent: no part of a name became a command
}

const TabRow tab_rows[] = {
    {"a newline in the name", "cmd > nl", "cmd", "nl"},
    {"Ctrl-U in the name", "cmd > a", "cmd", "a"},
    {"a byte not valid in the locale", "cmd > lat", "cmd", "lat"},
    {"a name in the locale's characters", "cmd > caf", "cmd", "caf\xc3\xa9.txt"},
    {"names that part inside a character", "cmd > x", "cmd", "xa"},
};
INSTANTIATE_TEST_SUITE_P(AtTheTerminal, TabAfterTheMark, ::testing::ValuesIn(tab_rows),
                         row_name<TabRow>);

TEST_F(AtTheTerminal, ANameNotCompletedRingsTheBell) {
    TempDir dir;
    dir.write("nl\nsecret.txt", "");
    TerminalLaunch launch;
    launch.directory = dir.path();
    start(launch);
    terminal_->type("cmd1 > nl" + tab);
    EXPECT_TRUE(terminal_->wait_for("cmd1 > nl\a")) << terminal_->screen();
    terminal_->type(ctrl_u);
    finish();
}

TEST_F(AtTheTerminal, TheListOfNamesShowsControlCharactersAsEscapes) {
    TempDir dir;
    for (const char* name : {"\x1b]0;title\x07.txt", "\x1b[2J.txt", "plain.txt"})
        dir.write(name, "");
    TerminalLaunch launch;
    launch.directory = dir.path();
    start(launch);
    terminal_->type("x > " + tab + tab);
    ASSERT_TRUE(terminal_->wait_for("\\033[2J.txt         \\033]0;title\\a.txt  plain.txt\r\n"))
        << terminal_->screen();
    ASSERT_TRUE(terminal_->wait_for("Ok> x > ")) << "the line stands again below the list";
    EXPECT_EQ(terminal_->screen().find("\x1b]0;"), std::string::npos);
    EXPECT_EQ(terminal_->screen().find("\x1b[2J"), std::string::npos);
    terminal_->type(ctrl_u);
    finish();
}

// What is typed reaches the server as typed, in any locale: C and POSIX
// are read as UTF-8, as is a locale that is not installed, and after a byte
// that is no character the next character still counts.
TEST_F(AtTheTerminal, CharactersReachTheServerInEveryLocale) {
    const struct {
        const char* label;
        std::string locale;
        std::string typed;
        std::string sent;
    } cases[] = {
        {"C", "LC_ALL=C", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"POSIX", "LC_ALL=POSIX", "\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"not installed", "LC_ALL=xx_XX.UTF-8", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"a byte that is no character", "LC_ALL=C.UTF-8",
         "ab\xe9"
         "cd",
         "abcd"},
        {"a character cut short", "LC_ALL=C.UTF-8",
         "ab\xe6\x97"
         "cd",
         "abcd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TerminalLaunch launch;
        launch.environment = {c.locale};
        start(launch);
        command(c.typed + enter, c.sent);
        finish();
    }
}

TEST_F(AtTheTerminal, AHistoryLineThatDoesNotDecodeHidesNoOlderLine) {
    TempDir dir;
    dir.write("history",
              "oldest\nb\xe9"
              "d\nnewest\n");
    TerminalLaunch launch;
    launch.environment = {"CONSOLE_CLIENT_HISTORY=" + dir.path() + "/history"};
    start(launch);
    command(up + up + up + enter, "oldest");
    finish();
}

// A history search at the terminal: the history file holds `history`, the
// keys are typed at the prompt, and the line that comes of them is sent.
struct SearchRow {
    const char* label;
    std::string history;
    std::string keys;
    std::string sent;
};

void PrintTo(const SearchRow& row, std::ostream* out) {
    *out << row.label;
}

class HistorySearchAtTheTerminal : public AtTheTerminal,
                                   public ::testing::WithParamInterface<SearchRow> {};

TEST_P(HistorySearchAtTheTerminal, SendsTheLineTheKeysMake) {
    const SearchRow& row = GetParam();
    TempDir dir;
    dir.write("history", row.history);
    TerminalLaunch launch;
    launch.environment = {"CONSOLE_CLIENT_HISTORY=" + dir.path() + "/history"};
    start(launch);
    command(row.keys + enter, row.sent);
    finish();
}

// Every character can be searched for, whatever its bytes: the editor's
// own search looked a character up by its low byte (U+8A9E by 0x9E, U+4E01
// by Ctrl-A), and read "*" and "[" as a pattern.
const SearchRow every_character[] = {
    {"a character whose low byte is no key", "\xe8\xaa\x9e x\nother\n", ctrl_r + "\xe8\xaa\x9e",
     "\xe8\xaa\x9e x"},
    {"a character whose low byte is Ctrl-A", "\xe4\xb8\x81 y\nother\n", ctrl_r + "\xe4\xb8\x81",
     "\xe4\xb8\x81 y"},
    {"a character of two bytes", "caf\xc3\xa9\nother\n", ctrl_r + "\xc3\xa9", "caf\xc3\xa9"},
    {"a star is text", "a*b\nab\n", ctrl_r + "*", "a*b"},
    {"a bracket is text", "a[1\nab\n", ctrl_r + "[", "a[1"},
};
INSTANTIATE_TEST_SUITE_P(EveryCharacter, HistorySearchAtTheTerminal,
                         ::testing::ValuesIn(every_character), row_name<SearchRow>);

// As at the shells' own consoles, a key that is not the search's own ends
// the search, keeps the line found and then does what it does: a cursor
// key moves, Alt and a letter moves or deletes by word, and no part of a
// key is ever typed. The match stands at "add", in the middle of the line.
const std::string sub_add = "sub 4 add 1 2\n";
const std::string find_add = ctrl_r + "add";
const SearchRow keys_that_end_it[] = {
    {"Right", sub_add, find_add + right + "X", "sub 4 aXdd 1 2"},
    {"Left", sub_add, find_add + left + "X", "sub 4X add 1 2"},
    {"End", sub_add, find_add + end + "X", "sub 4 add 1 2X"},
    {"Home", sub_add, find_add + home + "X", "Xsub 4 add 1 2"},
    {"Delete", sub_add, find_add + delete_forward + "X", "sub 4 Xdd 1 2"},
    {"Ctrl-Left", sub_add, find_add + ctrl_left + "X", "sub X4 add 1 2"},
    {"Alt-b", sub_add, find_add + alt_b + "X", "sub X4 add 1 2"},
    {"Alt-f", sub_add, find_add + alt_f + "X", "sub 4 addX 1 2"},
    {"Alt-d", sub_add, find_add + alt_d + "X", "sub 4 X 1 2"},
    {"Alt-Backspace", sub_add, find_add + alt_backspace + "X", "sub Xadd 1 2"},
    {"Ctrl-W", sub_add, find_add + ctrl_w + "X", "sub Xadd 1 2"},
    {"Ctrl-U", sub_add, find_add + ctrl_u + "X", "Xadd 1 2"},
    {"Ctrl-K", sub_add, find_add + ctrl_k + "X", "sub 4 X"},
    {"Ctrl-A", sub_add, find_add + ctrl_a + "X", "Xsub 4 add 1 2"},
    {"Enter sends the line found", sub_add, find_add, "sub 4 add 1 2"},
    {"Up goes on from the match", "add 1\nsub 2\nmul 3\n", ctrl_r + "sub" + up, "add 1"},
    {"Down goes on from the match", "add 1\nsub 2\nmul 3\n", ctrl_r + "sub" + down, "mul 3"},
    {"Esc, then Enter sends the line found", "mul 5\nother\n", ctrl_r + "mul" + "\x1b", "mul 5"},
};
INSTANTIATE_TEST_SUITE_P(KeysThatEndIt, HistorySearchAtTheTerminal,
                         ::testing::ValuesIn(keys_that_end_it), row_name<SearchRow>);

// The search's own keys: Ctrl-R looks further back, Backspace undoes the
// last step, Ctrl-G brings back the line from before the search.
const SearchRow its_own_keys[] = {
    {"Ctrl-R finds the next older match", "add 1\nadd 2\n", ctrl_r + "add" + ctrl_r, "add 1"},
    {"Ctrl-R finds an earlier match in the same line", "add 1 add 2\n",
     ctrl_r + "add" + ctrl_r + right + "X", "aXdd 1 add 2"},
    {"Backspace undoes a Ctrl-R", "add 1\nadd 2\n", ctrl_r + "add" + ctrl_r + backspace, "add 2"},
    {"Backspace undoes a character", "abc\nabd\n", ctrl_r + "abc" + backspace + "d", "abd"},
    {"a query that matches nothing keeps the last match", "add 1\n", ctrl_r + "addx", "add 1"},
    {"Ctrl-G brings back the line being typed", "add 1\n", "zz" + ctrl_r + "add" + ctrl_g + "X",
     "zzX"},
};
INSTANTIATE_TEST_SUITE_P(ItsOwnKeys, HistorySearchAtTheTerminal, ::testing::ValuesIn(its_own_keys),
                         row_name<SearchRow>);

TEST_F(AtTheTerminal, KeysDoWhatTheyDoAtOtherConsoles) {
    start();
    // Ctrl-U kills from the cursor back to the start of the line.
    command("one two" + left + left + left + ctrl_u + enter, "two");
    // Alt-X opens nothing of the editor's own; the line stays.
    command("abc" + alt_x + "d" + enter, "abcd");
    // Down on the line being typed keeps it; Esc then Enter sends it.
    command("draft" + down + enter, "draft");
    command("abc\x1b" + enter, "abc");
    // The emacs keys: Ctrl-Y yanks what Ctrl-W killed, Ctrl-T swaps, Ctrl-_
    // undoes.
    command("one two" + ctrl_w + ctrl_a + "\x19" + enter, "twoone ");
    command("ab\x14" + enter, "ba");
    command(
        "abc\x1f"
        "x" +
            enter,
        "x");
    finish();
}

// Ctrl-C at the prompt drops what was typed before it, and only that.
struct InterruptRow {
    const char* label;
    std::string first;    // typed first...
    std::string shown;    // ...and shown, before:
    std::string at_once;  // typed in one write, a Ctrl-C among it
    std::string then;     // typed once the fresh prompt shows
    std::string sent;
};

void PrintTo(const InterruptRow& row, std::ostream* out) {
    *out << row.label;
}

class CtrlCAtThePrompt : public AtTheTerminal,
                         public ::testing::WithParamInterface<InterruptRow> {};

TEST_P(CtrlCAtThePrompt, DropsWhatCameBeforeItAndTheRunGoesOn) {
    const InterruptRow& row = GetParam();
    start();
    terminal_->type(row.first);
    ASSERT_TRUE(terminal_->wait_until_read());
    ASSERT_TRUE(terminal_->wait_for(row.shown)) << terminal_->screen();
    terminal_->type(row.at_once);
    ASSERT_TRUE(terminal_->wait_for("^C\r\nOk> ")) << terminal_->screen();
    command(row.then, row.sent);
    finish();
}

const InterruptRow interrupt_rows[] = {
    {"a half typed line", "half typed", "half typed", ctrl_c, "x" + enter, "x"},
    {"an Escape held for what follows", "\x1b", "", ctrl_c, "bulk 1" + enter, "bulk 1"},
    {"keys in the same read as the Ctrl-C", "abc", "abc", ctrl_c + "help" + enter, "", "help"},
    {"a history search", ctrl_r + "x", "bck?x", ctrl_c, "y" + enter, "y"},
};
INSTANTIATE_TEST_SUITE_P(AtTheTerminal, CtrlCAtThePrompt, ::testing::ValuesIn(interrupt_rows),
                         row_name<InterruptRow>);

// The client at the terminal is a session's leader, a process group that
// no shell can continue (as under tmux, script or ssh -t): the system
// throws a stop away, and Ctrl-Z has no visible effect.
TEST_F(AtTheTerminal, CtrlZWhereTheClientCannotBeStoppedChangesNothing) {
    if (valgrind_client())
        GTEST_SKIP() << "Valgrind does not stop a process at the SIGTSTP it raises itself";
    start();
    terminal_->type("abc");
    ASSERT_TRUE(terminal_->wait_for("abc")) << terminal_->screen();
    terminal_->type(ctrl_z);
    // Its handler runs at once; a key typed while it gives the terminal
    // back would be echoed by the terminal itself.
    std::this_thread::sleep_for(Millis(100));
    ASSERT_TRUE(terminal_->wait_for_editor());
    command(left + "X" + enter, "abXc");
    finish();
    EXPECT_EQ(terminal_->screen().find("^[[D"), std::string::npos)
        << "the terminal's own line mode echoed the key: " << terminal_->screen();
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

// The history's warning starts on a row of its own, below the text a reply
// left on its row, and the prompt stands whole below it: at the editor, and
// where the terminal's own line mode reads the line.
TEST_F(AtTheTerminal, TheHistorysWarningStandsOnARowOfItsOwn) {
    if (valgrind_client())
        GTEST_SKIP() << "Valgrind itself cannot write under ulimit -f 0";
    for (const char* term : {"TERM=xterm", "TERM=dumb"}) {
        SCOPED_TRACE(term);
        TempDir dir;
        const std::string path = dir.path() + "/history";
        TerminalLaunch launch;
        launch.environment = {term, "CONSOLE_CLIENT_HISTORY=" + path};
        // No byte of the history can be written.
        launch.command = sh_around_the_client("ulimit -f 0 && exec \"$@\"", listener_.port());
        start(launch);
        terminal_->type("read" + enter);
        EXPECT_EQ(server_->read_exact(4), "read");
        server_->send("abcOk");
        const std::string shown = "Ok> read\nabc\nCould not write history file \"" + path +
                                  "\": " + std::strerror(EFBIG) + "\nOk>\n";
        EXPECT_TRUE(terminal_->wait_until_shown(shown)) << terminal_->shown();
        finish();
    }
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
    server_->send_rows(12, 1000);
    server_->send("Ok");
    ASSERT_TRUE(terminal_->wait_for("Ok> ")) << terminal_->screen();
    finish();
    EXPECT_NE(terminal_->screen().find("\r\x1b[Jout.txt: "), std::string::npos)
        << terminal_->screen();
    const std::vector<std::string> rows = rendered(terminal_->screen());
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[rows.size() - 3], "Ok> read > out.txt") << terminal_->screen();
    EXPECT_EQ(rows[rows.size() - 2], "Ok> ^D") << "the editor shows the Ctrl-D that ends the input";
    EXPECT_EQ(rows.back(), "");
    EXPECT_EQ(dir.read("out.txt").size(), 12u * 1000u);
}

}  // namespace
