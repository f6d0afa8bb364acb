// Starting the real client: arguments, the port, hint lines, and how a
// connection that fails or is lost is reported, through a pipe and at a
// terminal.
#include "support/client_process.h"
#include "support/conversation.h"
#include "support/file_text.h"
#include "support/row_names.h"
#include "support/terminal.h"

#include "client/messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

// The texts scripts read, spelt out (see conversation.cpp).
const std::string usage_start = "usage: ", usage_end = " port#\n";

// The usage line alone on standard output, with the name the client was
// started by (which the Windows build sees in a form of its own), and
// `reason` on standard error.
void expect_usage_and_reason(const ClientProcess& client, const std::string& reason) {
    const std::string shown = client.output();
    if (windows_client()) {
        EXPECT_EQ(shown.rfind(usage_start, 0), 0u) << shown;
        EXPECT_TRUE(ends_with(shown, usage_end)) << shown;
    } else {
        EXPECT_EQ(shown, usage_start + client_command().back() + usage_end);
    }
    EXPECT_EQ(client.errors(), "console-client: " + reason + "\n");
}

struct ArgumentsCase {
    const char* label;
    std::vector<std::string> arguments;
    std::string reason;
};

const std::string try_help = " (try 'console-client --help')";

const ArgumentsCase argument_counts[] = {
    {"no argument", {}, "no port given" + try_help},
    {"two arguments", {"1", "2"}, "an argument too many: \"2\"" + try_help},
    {"a time limit alone", {"--timeout=5"}, "no port given" + try_help},
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) {
    *out << c.label;
}

class WrongArgumentCount : public ::testing::TestWithParam<ArgumentsCase> {};

// The usage line stays what scripts read; the line that points to --help
// goes to standard error.
TEST_P(WrongArgumentCount, PrintsTheUsageLineAndFails) {
    ClientProcess client(GetParam().arguments);
    EXPECT_EQ(client.wait_exit(), 1);
    expect_usage_and_reason(client, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Startup, WrongArgumentCount, ::testing::ValuesIn(argument_counts),
                         testing_support::row_name<ArgumentsCase>);

TEST(Startup, HelpAndVersionAnswerAndEndWell) {
    for (const char* option : {"--help", "-h"}) {
        ClientProcess client({option});
        EXPECT_EQ(client.wait_exit(), 0) << option;
        const std::string shown = client.output();
        EXPECT_NE(shown.find(" port#\n\nConnects to the command server"), std::string::npos)
            << shown;
        EXPECT_NE(shown.find("--version"), std::string::npos) << shown;
    }
    ClientProcess version({"--version"});
    EXPECT_EQ(version.wait_exit(), 0);
    EXPECT_EQ(version.output(), "console-client " CONSOLE_CLIENT_VERSION "\n");
}

std::string hex(int port) {
    std::ostringstream text;
    text << "0x" << std::hex << port;
    return text.str();
}

// An argument that names no port. Most are written from the port of a
// server that listens, in forms that atoi() once read as that port (or
// that 16 bits wrapped to it): none of them may reach it.
struct BadPortCase {
    const char* label;
    std::function<std::string(int port)> argument;
    std::string_view reason;
};

const BadPortCase bad_ports[] = {
    {"empty", [](int) { return std::string(); }, messages::port_empty},
    {"letters", [](int) { return std::string("abc"); }, messages::port_not_decimal},
    {"an option", [](int) { return std::string("-V"); }, messages::port_not_decimal},
    {"an option that is almost help", [](int) { return std::string("--helpx"); },
     messages::port_not_decimal},
    {"an option with the port", [](int port) { return "--port=" + std::to_string(port); },
     messages::port_not_decimal},
    {"a leading blank", [](int port) { return " " + std::to_string(port); },
     messages::port_not_decimal},
    {"a trailing blank", [](int port) { return std::to_string(port) + " "; },
     messages::port_not_decimal},
    {"a plus sign", [](int port) { return "+" + std::to_string(port); },
     messages::port_not_decimal},
    {"digits then letters", [](int port) { return std::to_string(port) + "abc"; },
     messages::port_not_decimal},
    {"hexadecimal", [](int port) { return hex(port); }, messages::port_not_decimal},
    {"wraps to the port from below", [](int port) { return std::to_string(port - 65536); },
     messages::port_not_decimal},
    {"zero", [](int) { return std::string("0"); }, messages::port_out_of_range},
    {"wraps to the port from above", [](int port) { return std::to_string(port + 65536); },
     messages::port_out_of_range},
    {"wraps to the port past 32 bits", [](int port) { return std::to_string(port + 4294967296LL); },
     messages::port_out_of_range},
};

void PrintTo(const BadPortCase& c, std::ostream* out) {
    *out << c.label;
}

class BadPort : public ::testing::TestWithParam<BadPortCase> {};

TEST_P(BadPort, PrintsTheUsageAndTheProblemAndConnectsNowhere) {
    const BadPortCase& c = GetParam();
    Listener listener;
    const std::string argument = c.argument(listener.port());
    ClientProcess client({argument});
    EXPECT_EQ(client.wait_exit(), 1);
    expect_usage_and_reason(client, std::string(messages::not_a_port) + "\"" + argument + "\" (" +
                                        std::string(c.reason) + ")");
    // The client has ended: a connection it made would be waiting by now.
    EXPECT_FALSE(listener.accept(Millis(0)).valid()) << argument;
}

INSTANTIATE_TEST_SUITE_P(Startup, BadPort, ::testing::ValuesIn(bad_ports),
                         testing_support::row_name<BadPortCase>);

TEST(Startup, PortWithLeadingZerosIsThePort) {
    Listener listener;
    ClientProcess client({"00" + std::to_string(listener.port())});
    Connection server = listener.accept();
    ASSERT_TRUE(server.valid());
    client.close_input();
    EXPECT_EQ(client.wait_exit(), 0);
    EXPECT_EQ(client.output(), hints + "Ok> \n");
}

TEST(Startup, PromptShowsBeforeAnyInput) {
    Listener listener;
    ClientProcess client({std::to_string(listener.port())});
    Connection server = listener.accept();
    EXPECT_TRUE(client.wait_output(hints + "Ok> "));
    client.write("quit\n");
    EXPECT_EQ(client.wait_exit(), 0);
    EXPECT_EQ(client.output(), hints + "Ok> \n");
    EXPECT_EQ(server.read_to_end(), "");
}

// A connection that the system keeps trying shows nothing for minutes:
// the hint lines, which come first, are on the console before it is made.
TEST(Startup, HintLinesShowWhileTheConnectionIsMade) {
    FullListener listener;
    ClientProcess client({std::to_string(listener.port())});
    EXPECT_TRUE(client.wait_output(hints, Millis(5000))) << client.output();
    EXPECT_EQ(client.output(), hints) << "no prompt before the connection is made";
}

// The time limit covers connecting: the failure reads as any failed
// connection does, the reason names the limit, and the status is its own.
TEST(Startup, ConnectingGivesUpAtTheTimeLimit) {
    FullListener listener;
    ClientProcess client({"--timeout", "0.25", std::to_string(listener.port())});
    EXPECT_EQ(client.wait_exit(), 124);
    EXPECT_EQ(client.output(), hints + "Exception was caught:Could not bind to port.\n\n");
    EXPECT_EQ(client.errors(),
              "console-client: could not connect to 127.0.0.1:" + std::to_string(listener.port()) +
                  " within the time limit of 0.25 s\n");
}

// The far end of a failed run: nothing listens, or a server that takes
// the first command and then closes or resets the connection.
enum class Ending { refused, closed, reset };

class FarEnd {
public:
    explicit FarEnd(Ending ending) : ending_(ending) {
        if (ending == Ending::refused)
            nobody_.emplace();
        else
            listener_.emplace();
    }
    int port() const { return nobody_ ? nobody_->port() : listener_->port(); }
    // Takes the client's connection and its first command, then ends it.
    void end_after_first_command() {
        if (!listener_)
            return;
        Connection server = listener_->accept();
        ASSERT_TRUE(server.valid());
        EXPECT_EQ(server.read_exact(4), "help");
        if (ending_ == Ending::reset)
            server.reset();
    }

private:
    Ending ending_;
    std::optional<ClosedPort> nobody_;
    std::optional<Listener> listener_;
};

// How a failed run ends: the fixed text on standard output, which stays
// byte for byte what scripts read, and the line that says why on standard
// error, through a pipe and at a terminal alike.
struct FailureCase {
    const char* label;
    Ending ending;
    std::string fixed;
    std::function<std::string(int port)> reason;
};

std::string at(int port) {
    return "127.0.0.1:" + std::to_string(port);
}

// What the console shows when the server has gone: `lost` without the
// ending's newline (spelt out, as rows are made before `lost` may be).
const std::string gone = "Exception!\nException was caught:Could not read from socket.\n";

const FailureCase failures[] = {
    {"refused connection", Ending::refused, "Exception was caught:Could not bind to port.\n",
     [](int port) {
         return "nothing accepts connections at " + at(port) + " (" + std::strerror(ECONNREFUSED) +
                ")";
     }},
    {"server closes", Ending::closed, gone,
     [](int port) { return "the server at " + at(port) + " closed the connection"; }},
    {"connection reset", Ending::reset,
     "status == -1  errno == " + std::to_string(ECONNRESET) + " in Socket::recv\n" + gone,
     [](int port) {
         return "the connection to " + at(port) + " broke (" + std::strerror(ECONNRESET) + ")";
     }},
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.label;
}

// The line a terminal shows for `text`: each newline as a carriage return
// and a newline.
std::string on_terminal(const std::string& text) {
    std::string shown;
    for (char c : text)
        shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return shown;
}

class FailedRun : public ::testing::TestWithParam<FailureCase> {
protected:
    // With the client at `terminal`, the far end fails as the row says;
    // the screen ends with the fixed text and the line that says why, in
    // the order they were written.
    void expect_the_reason_last(Terminal& terminal, FarEnd& far_end) {
        const FailureCase& c = GetParam();
        far_end.end_after_first_command();
        EXPECT_EQ(terminal.wait_exit(), 1);
        const std::string end =
            on_terminal(c.fixed + "console-client: " + c.reason(far_end.port()) + "\n\n");
        EXPECT_TRUE(ends_with(terminal.screen(), end)) << terminal.screen();
    }
};

TEST_P(FailedRun, ShowsTheFixedTextAndTellsWhyOnStandardErrorThroughAPipe) {
    const FailureCase& c = GetParam();
    if (windows_client() && c.ending == Ending::reset)
        GTEST_SKIP() << "under Wine a receive after a reset may return 0, as for a close";
    FarEnd far_end(c.ending);
    ClientProcess client({std::to_string(far_end.port())});
    if (c.ending != Ending::refused)
        client.write("help\n");
    far_end.end_after_first_command();
    EXPECT_EQ(client.wait_exit(), 1);
    const std::string typed = c.ending == Ending::refused ? "" : "Ok> ";
    EXPECT_EQ(client.output(), hints + typed + c.fixed + "\n");
    EXPECT_EQ(client.errors(), "console-client: " + c.reason(far_end.port()) + "\n");
}

// At a terminal too the reason is on standard error: sent elsewhere, it
// leaves the screen with the fixed text alone.
TEST_P(FailedRun, TellsWhyOnStandardErrorAtATerminal) {
    if (windows_client())
        GTEST_SKIP() << windows_terminal;
    const FailureCase& c = GetParam();
    FarEnd far_end(c.ending);
    TempDir dir;
    TerminalLaunch launch;
    launch.environment = {"CONSOLE_CLIENT_HISTORY="};
    launch.command =
        sh_around_the_client("exec \"$@\" 2>" + dir.path() + "/errors.txt", far_end.port());
    Terminal terminal(far_end.port(), launch);
    if (c.ending != Ending::refused) {
        ASSERT_TRUE(terminal.wait_for("Ok> ")) << terminal.screen();
        terminal.type("help\r");
    }
    far_end.end_after_first_command();
    EXPECT_EQ(terminal.wait_exit(), 1);
    EXPECT_TRUE(ends_with(terminal.screen(), on_terminal(c.fixed + "\n"))) << terminal.screen();
    EXPECT_EQ(dir.read("errors.txt"), "console-client: " + c.reason(far_end.port()) + "\n");
}

TEST_P(FailedRun, SaysWhyAtATerminal) {
    if (windows_client())
        GTEST_SKIP() << windows_terminal;
    const FailureCase& c = GetParam();
    FarEnd far_end(c.ending);
    TerminalLaunch launch;
    launch.environment = {"CONSOLE_CLIENT_HISTORY="};
    Terminal terminal(far_end.port(), launch);
    if (c.ending != Ending::refused) {
        ASSERT_TRUE(terminal.wait_for("Ok> ")) << terminal.screen();
        terminal.type("help\r");
    }
    expect_the_reason_last(terminal, far_end);
}

// Standard output alone at the terminal is enough: someone reads it.
TEST_P(FailedRun, SaysWhyAtATerminalWithLinesFromAPipe) {
    if (windows_client())
        GTEST_SKIP() << windows_terminal;
    const FailureCase& c = GetParam();
    FarEnd far_end(c.ending);
    TerminalLaunch launch;
    launch.environment = {"CONSOLE_CLIENT_HISTORY="};
    launch.command = sh_around_the_client("printf 'help\\n' | exec \"$@\"", far_end.port());
    Terminal terminal(far_end.port(), launch);
    expect_the_reason_last(terminal, far_end);
}

INSTANTIATE_TEST_SUITE_P(Startup, FailedRun, ::testing::ValuesIn(failures),
                         testing_support::row_name<FailureCase>);

}  // namespace
