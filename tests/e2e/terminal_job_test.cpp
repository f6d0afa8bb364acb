// The client at a terminal among other processes: a shell around it, with
// job control or without, and signals from outside. What the client does
// at the prompt must touch no one else and leave the terminal as it was.
#include "support/client_process.h"
#include "support/conversation.h"
#include "support/terminal.h"
#include "support/terminal_session.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;
using namespace keys;

// The processes `parent` has started and that still run.
std::vector<pid_t> children_of(pid_t parent) {
    std::ifstream list("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                       "/children");
    std::vector<pid_t> children;
    for (pid_t child; list >> child;)
        children.push_back(child);
    return children;
}

// The client alone among the shell's children.
pid_t client_in(pid_t shell) {
    const std::vector<pid_t> children = children_of(shell);
    return children.size() == 1 ? children[0] : -1;
}

// Whether `pid` is stopped, as the system tells its state.
bool is_stopped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    const std::size_t name_end = line.rfind(')');
    return name_end != std::string::npos && line.compare(name_end, 3, ") T") == 0;
}

// Waits until the shell's one job, the client, has stopped; false at the
// limit.
bool wait_until_the_job_stops(pid_t shell) {
    const auto deadline = std::chrono::steady_clock::now() + hard_limit;
    while (!is_stopped(client_in(shell))) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(Millis(5));
    }
    return true;
}

// The command that starts the client, as one line for a shell.
std::string client_line(int port) {
    std::string line;
    for (const std::string& word : client_command())
        line += word + " ";
    return line + std::to_string(port);
}

// An interactive shell with job control (bash, or dash, which gives the
// terminal back to no mode of its own), as a user has it, but with none of
// the user's own settings.
TerminalLaunch interactive_shell(const std::string& shell = "bash") {
    TerminalLaunch launch;
    launch.command = shell == "bash"
                         ? std::vector<std::string>{"bash", "--norc", "--noprofile", "-i"}
                         : std::vector<std::string>{shell, "-i"};
    launch.environment = {"PS1=shell$ ", "HISTFILE=/dev/null", "INPUTRC=/dev/null",
                          "CONSOLE_CLIENT_HISTORY="};
    return launch;
}

class WithAShellAround : public AtTheTerminal {
protected:
    // Runs `launch` at the terminal, and the client in it; the client's
    // prompt stands at the end.
    void start_in(TerminalLaunch launch, const std::string& start_client = {}) {
        terminal_ = std::make_unique<Terminal>(listener_.port(), launch);
        if (!start_client.empty()) {
            ASSERT_TRUE(terminal_->wait_for("shell$ ")) << terminal_->screen();
            terminal_->type(start_client + enter);
        }
        accept();
        ASSERT_TRUE(terminal_->wait_for("Ok> ")) << terminal_->screen();
    }
    // At a terminal of 20 columns, a line typed breaks where the terminal
    // ends; then the client and the shell are left.
    void expect_the_line_broken_at_20_columns_then_leave() {
        terminal_->type(std::string(16, 'a') + std::string(24, 'b'));
        EXPECT_TRUE(terminal_->wait_until_shown("Ok> " + std::string(16, 'a') + "\n" +
                                                std::string(20, 'b') + "\n" + std::string(4, 'b') +
                                                "\n"))
            << terminal_->shown();
        leave_the_client_then_the_shell(ctrl_u);
    }
    // "fg" at the shell's prompt: the client's prompt stands again, and the
    // editor has the terminal.
    void fg_to_the_editor() {
        terminal_->type("fg" + enter);
        ASSERT_TRUE(terminal_->wait_for("Ok> ")) << terminal_->screen();
        ASSERT_TRUE(terminal_->wait_for_editor());
    }
    // Ctrl-D after `clear` (the keys that empty the line) ends the client,
    // then "exit" the shell, which ends well.
    void leave_the_client_then_the_shell(const std::string& clear = {}) {
        terminal_->type(clear + ctrl_d);
        ASSERT_TRUE(terminal_->wait_for("shell$ ")) << terminal_->screen();
        terminal_->type("exit" + enter);
        EXPECT_EQ(terminal_->wait_exit(), 0);
    }
    // A reply into out.txt in `dir` that shows its status line, then
    // Ctrl-Z: the shell's prompt stands at the end.
    void stop_during_a_reply_into_a_file(const TempDir& dir) {
        TerminalLaunch launch = interactive_shell();
        launch.directory = dir.path();
        start_in(launch, client_line(listener_.port()));
        terminal_->type("read > out.txt" + enter);
        EXPECT_EQ(server_->read_exact(4), "read");
        server_->send_rows(8, 1024);
        ASSERT_TRUE(terminal_->wait_until_shown("out.txt: ")) << terminal_->shown();
        terminal_->type(ctrl_z);
        ASSERT_TRUE(terminal_->wait_for("shell$ ")) << terminal_->screen();
    }
};

// The line editor's own handling passed each of these on to the whole
// process group: the shell around the client and its other jobs with it.
TEST_F(WithAShellAround, ASignalAtThePromptEndsTheClientAloneAndGivesTheTerminalBack) {
    TempDir dir;  // for a core dump, were one made
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        TerminalLaunch launch;
        launch.directory = dir.path();
        launch.environment = {"CONSOLE_CLIENT_HISTORY="};
        launch.command = sh_around_the_client(
            "ulimit -c 0; sleep 300 & echo \"sleep $!\"; \"$@\"; echo \"status $?\"",
            listener_.port());
        start_in(launch);
        std::smatch found;
        const std::string screen = terminal_->screen();
        ASSERT_TRUE(std::regex_search(screen, found, std::regex("sleep ([0-9]+)")));
        const pid_t sleeper = std::stoi(found[1]);
        std::vector<pid_t> children = children_of(terminal_->pid());
        children.erase(std::remove(children.begin(), children.end(), sleeper), children.end());
        ASSERT_EQ(children.size(), 1u);

        terminal_->type("half typed");
        ASSERT_TRUE(terminal_->wait_for("half typed")) << terminal_->screen();
        ::kill(children[0], signal);
        EXPECT_TRUE(terminal_->wait_for("status " + std::to_string(128 + signal)))
            << terminal_->screen();
        EXPECT_EQ(::kill(sleeper, 0), 0) << "the shell's other job lives on";
        const termios mode = terminal_->mode();
        EXPECT_TRUE(mode.c_lflag & ICANON) << "the terminal is back in its line mode";
        EXPECT_TRUE(mode.c_lflag & ECHO);
        ::kill(sleeper, SIGKILL);
        EXPECT_EQ(terminal_->wait_exit(), 0);
    }
}

// Ctrl-Z and fg, twice at one prompt: each time the prompt and the line
// are drawn again and the editor has the terminal; and each of two window
// resizes at one prompt is taken.
TEST_F(WithAShellAround, CtrlZThenFgTakesTheLineUpAgainEachTime) {
    if (valgrind_client())
        GTEST_SKIP() << "Valgrind does not stop a process at the SIGTSTP it raises itself";
    start_in(interactive_shell(), client_line(listener_.port()));
    for (const auto& [typed, rest] : {std::pair{"abc", "d"}, std::pair{"xy", "z"}}) {
        ASSERT_TRUE(terminal_->wait_for_editor());
        terminal_->type(typed);
        ASSERT_TRUE(terminal_->wait_for(typed)) << terminal_->screen();
        terminal_->type(ctrl_z);
        ASSERT_TRUE(terminal_->wait_for("Stopped")) << terminal_->screen();
        ASSERT_TRUE(terminal_->wait_for("shell$ ")) << terminal_->screen();
        terminal_->type("fg" + enter);
        ASSERT_TRUE(terminal_->wait_for(std::string("Ok> ") + typed)) << terminal_->screen();
        ASSERT_TRUE(terminal_->wait_for_editor());
        command(rest + enter, std::string(typed) + rest);
    }
    const std::vector<std::string> rows = rendered(terminal_->screen());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Ok> xyz"), rows.end())
        << "typed once, shown once: " << terminal_->screen();

    terminal_->resize(30, 40);
    terminal_->resize(30, 20);
    expect_the_line_broken_at_20_columns_then_leave();
    EXPECT_EQ(server_->read_to_end(), "");
}

// Ctrl-Z with the cursor on the first of a line's three rows: what the
// shell writes goes below the whole line.
TEST_F(WithAShellAround, CtrlZLeavesTheWholeLineAboveWhatTheShellWrites) {
    if (valgrind_client())
        GTEST_SKIP() << "Valgrind does not stop a process at the SIGTSTP it raises itself";
    start_in(interactive_shell(), client_line(listener_.port()));
    ASSERT_TRUE(terminal_->wait_for_editor());
    terminal_->resize(30, 30);
    const std::string line(63, 'x');
    const std::string rows =
        "Ok> " + line.substr(0, 26) + "\n" + line.substr(26, 30) + "\n" + line.substr(56) + "\n";
    terminal_->type(line);
    ASSERT_TRUE(terminal_->wait_until_shown(rows)) << terminal_->shown();
    terminal_->type(ctrl_a);
    // The cursor at the line's start, on its first row.
    while (terminal_->model().cursor_column() != 4)
        ASSERT_TRUE(terminal_->wait_for_more()) << terminal_->screen();
    terminal_->type(ctrl_z);
    ASSERT_TRUE(terminal_->wait_for("Stopped")) << terminal_->screen();
    ASSERT_TRUE(terminal_->wait_for("shell$ ")) << terminal_->screen();
    EXPECT_TRUE(terminal_->wait_until_shown(rows + "[1]+  Stopped")) << terminal_->shown();
    fg_to_the_editor();
    leave_the_client_then_the_shell(ctrl_k);
}

// Started with "&", the client waits, stopped, until "fg": the modes it
// gives the reply are those the terminal has then, not the shell's own
// editing modes, which stand while the shell reads a command. Keys typed
// during a reply are then echoed, as the user's modes have it.
TEST_F(WithAShellAround, StartedInTheBackgroundItTakesTheUsersModesAtFg) {
    if (valgrind_client())
        GTEST_SKIP() << "Valgrind does not stop a process at the SIGTTOU it is sent";
    terminal_ = std::make_unique<Terminal>(listener_.port(), interactive_shell());
    ASSERT_TRUE(terminal_->wait_for("shell$ ")) << terminal_->screen();
    terminal_->type(client_line(listener_.port()) + " &" + enter);
    accept();
    // At its first prompt it waits for the terminal; the shell tells so at
    // its next prompt.
    ASSERT_TRUE(wait_until_the_job_stops(terminal_->pid())) << terminal_->screen();
    fg_to_the_editor();
    terminal_->type("read" + enter);
    EXPECT_EQ(server_->read_exact(4), "read");
    server_->send("part\n");
    ASSERT_TRUE(terminal_->wait_for("part\r\n")) << terminal_->screen();
    terminal_->type("ahead");
    EXPECT_TRUE(terminal_->wait_for("ahead")) << "echoed: " << terminal_->screen();
    EXPECT_TRUE(terminal_->mode().c_lflag & ECHO);
    EXPECT_TRUE(terminal_->mode().c_lflag & ICANON);
    server_->send("Ok");
    ASSERT_TRUE(terminal_->wait_for_editor());
    leave_the_client_then_the_shell(ctrl_u);
}

// What is typed while the last reply comes is for the shell, once the
// client has ended: giving the terminal back must not throw it away.
TEST_F(WithAShellAround, WhatIsTypedAheadAtTheEndIsLeftForTheShell) {
    start_in(interactive_shell(), client_line(listener_.port()));
    terminal_->type("terminate" + enter);
    EXPECT_EQ(server_->read_exact(9), "terminate");
    terminal_->type("echo ahead-$((6 * 7))" + enter);
    ASSERT_TRUE(terminal_->wait_for("echo ahead-$((6 * 7))")) << terminal_->screen();
    server_->send("bye\nOk");
    EXPECT_TRUE(terminal_->wait_for("ahead-42")) << terminal_->screen();
    terminal_->type("exit" + enter);
    EXPECT_EQ(terminal_->wait_exit(), 0);
}

// With commands piped in, the prompt stands where the status line would
// be drawn: there is none, as where the line editor does not run.
TEST_F(WithAShellAround, NoStatusLineWhereTheInputIsNotATerminal) {
    TempDir dir;
    TerminalLaunch launch;
    launch.directory = dir.path();
    launch.command = sh_around_the_client("printf 'read > out.txt\\n' | \"$@\"", listener_.port());
    start_in(launch);
    EXPECT_EQ(server_->read_exact(4), "read");
    server_->send_rows(12, 1000);
    server_->send("Ok");
    EXPECT_EQ(terminal_->wait_exit(), 0);
    EXPECT_EQ(terminal_->screen().find("out.txt: "), std::string::npos) << terminal_->screen();
    EXPECT_EQ(dir.read("out.txt").size(), 12u * 1000u);
}

// Under dash, which gives the terminal back to no mode of its own, a
// signal at the prompt that has no handler of the editor's own left the
// editor's mode behind.
struct SignalRow {
    const char* label;
    int signal;
};

void PrintTo(const SignalRow& row, std::ostream* out) {
    *out << row.label;
}

class ASignalAtThePrompt : public WithAShellAround,
                           public ::testing::WithParamInterface<SignalRow> {};

TEST_P(ASignalAtThePrompt, LeavesTheTerminalInTheUsersMode) {
    const int signal = GetParam().signal;
    TempDir dir;  // for a core dump, were one made
    TerminalLaunch launch = interactive_shell("dash");
    launch.directory = dir.path();
    start_in(launch, "ulimit -c 0; " + client_line(listener_.port()) + "; echo \"status $?\"");
    terminal_->type("half typed");
    ASSERT_TRUE(terminal_->wait_for("half typed")) << terminal_->screen();
    ::kill(client_in(terminal_->pid()), signal);
    ASSERT_TRUE(terminal_->wait_for("status " + std::to_string(128 + signal)))
        << terminal_->screen();
    EXPECT_TRUE(terminal_->mode().c_lflag & ICANON) << "the terminal is back in its line mode";
    EXPECT_TRUE(terminal_->mode().c_lflag & ECHO);
    terminal_->type("exit 0" + enter);
    EXPECT_EQ(terminal_->wait_exit(), 0);
}

const SignalRow signal_rows[] = {
    {"SIGUSR1", SIGUSR1},
    {"SIGUSR2", SIGUSR2},
    {"SIGALRM", SIGALRM},
    {"SIGVTALRM", SIGVTALRM},
    {"SIGPROF", SIGPROF},
    {"SIGPIPE", SIGPIPE},
    {"SIGXCPU", SIGXCPU},
    {"SIGPWR", SIGPWR},
    {"a real-time signal", SIGRTMIN + 1},
    // SIGILL: a fault that the sanitizers leave to the client.
    {"a fault signal sent", SIGILL},
};
INSTANTIATE_TEST_SUITE_P(Dash, ASignalAtThePrompt, ::testing::ValuesIn(signal_rows),
                         row_name<SignalRow>);

// The modes the user set before the client started are the ones it leaves
// when it ends during a reply, not the editor's idea of a line mode.
struct EndDuringAReply {
    const char* label;
    std::function<void(Terminal&, pid_t client)> end;
    std::string then;  // what the shell shows once the client has ended
};

void PrintTo(const EndDuringAReply& row, std::ostream* out) {
    *out << row.label;
}

class EndingDuringAReply : public WithAShellAround,
                           public ::testing::WithParamInterface<EndDuringAReply> {};

TEST_P(EndingDuringAReply, LeavesTheModesTheUserSet) {
    start_in(interactive_shell("dash"), "stty -echoctl noflsh -iexten echonl; " +
                                            client_line(listener_.port()) + "; echo \"status $?\"");
    terminal_->type("read" + enter);
    EXPECT_EQ(server_->read_exact(4), "read");
    server_->send("part\n");
    ASSERT_TRUE(terminal_->wait_for("part\r\n")) << terminal_->screen();
    GetParam().end(*terminal_, client_in(terminal_->pid()));
    ASSERT_TRUE(terminal_->wait_for(GetParam().then)) << terminal_->screen();
    const termios mode = terminal_->mode();
    EXPECT_FALSE(mode.c_lflag & ECHOCTL);
    EXPECT_TRUE(mode.c_lflag & NOFLSH);
    EXPECT_FALSE(mode.c_lflag & IEXTEN);
    EXPECT_TRUE(mode.c_lflag & ECHONL);
    terminal_->type("exit 0" + enter);
    EXPECT_EQ(terminal_->wait_exit(), 0);
}

const EndDuringAReply ending_rows[] = {
    {"Ctrl-C twice",
     [](Terminal& terminal, pid_t) {
         terminal.type(ctrl_c);
         ASSERT_TRUE(terminal.wait_for("Skipping the rest of the reply")) << terminal.screen();
         terminal.type(ctrl_c);
     },
     // The shell gives up the rest of a command line that Ctrl-C ended.
     "\nshell$ "},
    {"SIGTERM", [](Terminal&, pid_t client) { ::kill(client, SIGTERM); },
     "status " + std::to_string(128 + SIGTERM) + "\r\nshell$ "},
};
INSTANTIATE_TEST_SUITE_P(Dash, EndingDuringAReply, ::testing::ValuesIn(ending_rows),
                         row_name<EndDuringAReply>);

// Whether a row of the screen still shows a status line.
bool a_status_line_shows(const Terminal& terminal) {
    for (const std::string& row : terminal.shown_rows())
        if (row.find("KiB/s") != std::string::npos || row.find("Ctrl-C again") != std::string::npos)
            return true;
    return false;
}

// A signal that ends the client while a status line stands takes it off
// the screen first: what the shell writes next stands where it stood, and
// the terminal echoes again.
struct StatusLineEnd {
    const char* label;
    int signal;
    bool skipping;  // the line of a reply skipped, else the file's
};

void PrintTo(const StatusLineEnd& row, std::ostream* out) {
    *out << row.label;
}

class ASignalWhileAStatusLineStands : public WithAShellAround,
                                      public ::testing::WithParamInterface<StatusLineEnd> {};

TEST_P(ASignalWhileAStatusLineStands, TakesItOffTheScreen) {
    const StatusLineEnd& row = GetParam();
    TempDir dir;  // for a core dump, were one made
    TerminalLaunch launch = interactive_shell("dash");
    launch.directory = dir.path();
    start_in(launch, "ulimit -c 0; " + client_line(listener_.port()) + "; echo \"status $?\"");
    terminal_->type(row.skipping ? "read" + enter : "read > out.txt" + enter);
    EXPECT_EQ(server_->read_exact(4), "read");
    if (row.skipping) {
        server_->send("part\n");
        ASSERT_TRUE(terminal_->wait_for("part\r\n")) << terminal_->screen();
        terminal_->type(ctrl_c);
        ASSERT_TRUE(terminal_->wait_for("Ctrl-C again quits")) << terminal_->screen();
    } else {
        server_->send_rows(8, 1024);
        ASSERT_TRUE(terminal_->wait_until_shown("KiB/s")) << terminal_->shown();
    }
    ::kill(client_in(terminal_->pid()), row.signal);
    ASSERT_TRUE(terminal_->wait_for("status " + std::to_string(128 + row.signal)))
        << terminal_->screen();
    EXPECT_FALSE(a_status_line_shows(*terminal_)) << terminal_->shown();
    EXPECT_TRUE(terminal_->mode().c_lflag & ECHO);
    terminal_->type("exit 0" + enter);
    EXPECT_EQ(terminal_->wait_exit(), 0);
}

const StatusLineEnd status_line_ends[] = {
    {"SIGTERM into a file", SIGTERM, false},
    {"SIGHUP into a file", SIGHUP, false},
    {"SIGQUIT into a file", SIGQUIT, false},
    {"SIGTERM while the rest is skipped", SIGTERM, true},
};
INSTANTIATE_TEST_SUITE_P(Dash, ASignalWhileAStatusLineStands, ::testing::ValuesIn(status_line_ends),
                         row_name<StatusLineEnd>);

// Ctrl-Z during a reply into a file: the status line goes before the
// shell says the client stopped, and comes back once fg has it go on.
TEST_F(WithAShellAround, CtrlZTakesTheStatusLineOffAndFgBringsItBack) {
    if (valgrind_client())
        GTEST_SKIP() << "Valgrind does not stop a process at the SIGTSTP it raises itself";
    TempDir dir;
    stop_during_a_reply_into_a_file(dir);
    EXPECT_NE(terminal_->screen().find("Stopped"), std::string::npos) << terminal_->screen();
    EXPECT_FALSE(a_status_line_shows(*terminal_)) << terminal_->shown();
    terminal_->type("fg" + enter);
    EXPECT_TRUE(terminal_->wait_until_shown("out.txt: 8.0 KiB")) << terminal_->shown();
    server_->send("Ok");
    ASSERT_TRUE(terminal_->wait_for("Ok> ")) << terminal_->screen();
    ASSERT_TRUE(terminal_->wait_for_editor());
    EXPECT_FALSE(a_status_line_shows(*terminal_)) << terminal_->shown();
    leave_the_client_then_the_shell();
    EXPECT_EQ(dir.read("out.txt").size(), 8u * 1024u);
}

// The line is drawn again once, on resuming from a stop, in the
// foreground: not when the client goes on in the background, nor for a
// SIGCONT to a client that never stopped.
struct ResumeRow {
    const char* label;
    std::string shell;
    std::function<void(WithAShellAround&)> between;  // after "abc" is typed
};

void PrintTo(const ResumeRow& row, std::ostream* out) {
    *out << row.label;
}

class Resuming : public WithAShellAround, public ::testing::WithParamInterface<ResumeRow> {
public:
    Terminal& terminal() { return *terminal_; }
};

TEST_P(Resuming, DrawsTheLineOnceInTheForeground) {
    if (valgrind_client())
        GTEST_SKIP() << "Valgrind does not stop a process at the SIGTSTP it raises itself";
    start_in(interactive_shell(GetParam().shell), client_line(listener_.port()));
    ASSERT_TRUE(terminal_->wait_for_editor());
    terminal_->type("abc");
    ASSERT_TRUE(terminal_->wait_for("abc")) << terminal_->screen();
    GetParam().between(*this);
    ASSERT_TRUE(terminal_->wait_for_editor());
    command("d" + enter, "abcd");
    const std::vector<std::string> rows = rendered(terminal_->screen());
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Ok> abcd"), 1) << terminal_->screen();
    for (const std::string& row : rows)
        EXPECT_EQ(row.find("abcOk>"), std::string::npos) << row;
    leave_the_client_then_the_shell();
}

void stop_then_bg_then_fg(WithAShellAround& test) {
    Terminal& terminal = static_cast<Resuming&>(test).terminal();
    terminal.type(ctrl_z);
    ASSERT_TRUE(terminal.wait_for("shell$ ")) << terminal.screen();
    terminal.type("bg" + enter);
    ASSERT_TRUE(terminal.wait_for("shell$ ")) << terminal.screen();
    // Going on in the background, the client stops again by itself: a fg
    // typed before it has would find it running, and bash would then not
    // continue it when it stops.
    ASSERT_TRUE(wait_until_the_job_stops(terminal.pid())) << terminal.screen();
    terminal.type("fg" + enter);
    ASSERT_TRUE(terminal.wait_for("Ok> abc")) << terminal.screen();
}

void continue_a_client_never_stopped(WithAShellAround& test) {
    Terminal& terminal = static_cast<Resuming&>(test).terminal();
    ::kill(client_in(terminal.pid()), SIGCONT);
}

const ResumeRow resume_rows[] = {
    {"bash: Ctrl-Z, bg, fg", "bash", stop_then_bg_then_fg},
    {"dash: Ctrl-Z, bg, fg", "dash", stop_then_bg_then_fg},
    {"bash: SIGCONT to a client never stopped", "bash", continue_a_client_never_stopped},
    {"dash: SIGCONT to a client never stopped", "dash", continue_a_client_never_stopped},
};
INSTANTIATE_TEST_SUITE_P(Shells, Resuming, ::testing::ValuesIn(resume_rows), row_name<ResumeRow>);

// A resize while the client is stopped goes to the shell: it is taken once
// the client goes on.
TEST_F(WithAShellAround, AResizeWhileStoppedIsTakenAfterFg) {
    if (valgrind_client())
        GTEST_SKIP() << "Valgrind does not stop a process at the SIGTSTP it raises itself";
    start_in(interactive_shell(), client_line(listener_.port()));
    ASSERT_TRUE(terminal_->wait_for_editor());
    terminal_->type(ctrl_z);
    ASSERT_TRUE(terminal_->wait_for("shell$ ")) << terminal_->screen();
    terminal_->resize(30, 20);
    fg_to_the_editor();
    expect_the_line_broken_at_20_columns_then_leave();
}

// A reply into a file that goes on in the background (Ctrl-Z, bg) draws no
// status line over the shell's.
TEST_F(WithAShellAround, TheStatusLineIsNotDrawnInTheBackground) {
    if (valgrind_client())
        GTEST_SKIP() << "Valgrind does not stop a process at the SIGTSTP it raises itself";
    TempDir dir;
    stop_during_a_reply_into_a_file(dir);
    terminal_->type("bg" + enter);
    ASSERT_TRUE(terminal_->wait_for("shell$ ")) << terminal_->screen();
    const std::size_t in_the_background = terminal_->screen().size();
    server_->send_rows(4, 1024);
    const auto deadline = std::chrono::steady_clock::now() + hard_limit;
    while (dir.read("out.txt").size() < 12u * 1024u && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(Millis(5));
    EXPECT_EQ(dir.read("out.txt").size(), 12u * 1024u);
    EXPECT_EQ(terminal_->screen().find("out.txt: ", in_the_background), std::string::npos)
        << terminal_->screen();
    server_->send("Ok");
    // At the reply's end the editor takes the terminal, which stops the
    // client in the background. fg is typed once the shell has seen that
    // stop: before, it would take the job for one still running, give it the
    // terminal without a SIGCONT, and report it stopped again.
    ASSERT_TRUE(wait_until_the_job_stops(terminal_->pid()));
    terminal_->type("jobs" + enter);
    ASSERT_TRUE(terminal_->wait_for("Stopped")) << terminal_->screen();
    ASSERT_TRUE(terminal_->wait_for("shell$ ")) << terminal_->screen();
    fg_to_the_editor();
    leave_the_client_then_the_shell();
}

}  // namespace
