// The demo server, driven through the real client.
#include "support/demo_server.h"
#include "support/bulk_text.h"
#include "support/client_process.h"
#include "support/conversation.h"
#include "support/listen_backlog.h"
#include "support/loopback.h"
#include "support/process_usage.h"
#include "support/row_names.h"
#include "support/sanitized.h"
#include "support/terminal.h"

#include "tools/demo-server/demo_texts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;

TEST(DemoServer, ShortConversation) {
    DemoServer server;
    ASSERT_FALSE(server.port().empty());
    TempDir dir;
    ClientProcess client({server.port()}, in_directory(dir.path()));
    client.write("help\n0x2a\nradix 16\n42\nwrite 1 0xab\nread 0 3 > dump.txt\nbogus\nquit\n");
    client.close_input();
    EXPECT_EQ(client.wait_exit(), 0);
    std::string output = client.output();
    EXPECT_EQ(output.rfind(hints + "Ok> Commands", 0), 0u) << output;
    const std::string rest = "Ok> 42\nOk> Radix 16\nOk> 0x2a\nOk> Ok> Ok> Syntax error\nOk> \n";
    ASSERT_GE(output.size(), rest.size());
    EXPECT_EQ(output.substr(output.size() - rest.size()), rest);
    EXPECT_EQ(dir.read("dump.txt"), "0000: 00 ab 00\n");
}

// Two clients connected at the same time are both answered: what one
// writes the other reads, and each has its own radix.
TEST(DemoServer, ServesTwoClientsAtOnce) {
    DemoServer server;
    ASSERT_FALSE(server.port().empty());
    ClientProcess first({server.port()});
    ClientProcess second({server.port()});
    first.write("radix 16\n");
    ASSERT_TRUE(first.wait_output("Ok> Radix 16\n")) << first.output();
    second.write("42\nwrite 5 0x77\n");
    ASSERT_TRUE(second.wait_output("Ok> 42\nOk> Ok> ")) << second.output();
    first.write("42\nread 5 1\nquit\n");
    first.close_input();
    second.write("radix 2\n5\nquit\n");
    second.close_input();
    EXPECT_EQ(first.wait_exit(), 0);
    EXPECT_EQ(second.wait_exit(), 0);
    EXPECT_EQ(first.output(), hints + "Ok> Radix 16\nOk> 0x2a\nOk> 0005: 77\nOk> \n");
    EXPECT_EQ(second.output(), hints + "Ok> 42\nOk> Ok> Radix 2\nOk> 0b101\nOk> \n");
}

TEST(DemoServer, OutlivesItsClientsAndStopsOnTerminate) {
    DemoServer server;
    ASSERT_FALSE(server.port().empty());
    {
        ClientProcess leaving({server.port()});
        leaving.write("write 7 9\nradix 16\nquit\n");
        leaving.close_input();
        EXPECT_EQ(leaving.wait_exit(), 0);
    }
    ClientProcess client({server.port()});
    client.write("read 7 1\n10\nterminate\n");
    client.close_input();
    EXPECT_EQ(client.wait_exit(), 0);
    EXPECT_EQ(client.output(), hints + "Ok> 0007: 09\nOk> 10\nOk> Server stopping\nOk> \n")
        << "the memory stays, the radix was the client's that left";
    EXPECT_EQ(server.process().wait_exit(), 0);
}

// "terminate" stops the server with another client still connected: that
// one finds its connection gone at its next command.
TEST(DemoServer, TerminateStopsItWhileAnotherClientIsConnected) {
    DemoServer server;
    ASSERT_FALSE(server.port().empty());
    ClientProcess staying({server.port()});
    staying.write("1\n");
    ASSERT_TRUE(staying.wait_output("Ok> 1\n")) << staying.output();
    ClientProcess stopping({server.port()});
    stopping.write("terminate\n");
    EXPECT_EQ(stopping.wait_exit(), 0);
    EXPECT_EQ(server.process().wait_exit(), 0);
    staying.write("2\n");
    EXPECT_EQ(staying.wait_exit(), 1);
    EXPECT_NE(staying.output().find(lost), std::string::npos) << staying.output();
}

TEST(DemoServer, BulkReplyIntoAFile) {
    DemoServer server;
    ASSERT_FALSE(server.port().empty());
    TempDir dir;
    ClientProcess client({server.port()}, in_directory(dir.path()));
    client.write("bulk 20 > big.txt\nterminate\n");
    client.close_input();
    EXPECT_EQ(client.wait_exit(), 0);
    EXPECT_EQ(client.output(), hints + "Ok> Ok> Server stopping\nOk> \n");
    const std::string big = dir.read("big.txt");
    EXPECT_EQ(big.size(), 20u << 20);
    EXPECT_TRUE(big == bulk_text(20)) << "the lines are numbered from 1, 64 bytes each";
}

// The conversation has no framing: a command is what the client sent
// before it waits for the reply, however the system cuts it up on the way.
// A 200 KB command gets one "Syntax error", and a 1 MiB one leaves the
// next command's reply in its place.
TEST(DemoServer, ALongCommandIsOneCommand) {
    DemoServer server;
    ASSERT_FALSE(server.port().empty());
    ClientProcess client({server.port()});
    // Written aside, so that a client that waits for ever is ended at the
    // limit rather than the write.
    std::thread input([&] {
        client.write(std::string(200'000, 'x') + "\n42\n" + std::string(1 << 20, 'y') +
                     "\n43\nterminate\n");
        client.close_input();
    });
    EXPECT_EQ(client.wait_exit(), 0);
    input.join();
    EXPECT_EQ(client.output(), hints + "Ok> Syntax error\nOk> 42\nOk> Syntax error\nOk> 43\n" +
                                   "Ok> Server stopping\nOk> \n");
}

// Checked by the value the kernel keeps, not by timing connections.
TEST(DemoServer, ListensWithTheSystemsLargestBacklog) {
    DemoServer server;
    ASSERT_FALSE(server.port().empty());
    const long largest = largest_backlog();
    ASSERT_GT(largest, 0);
    EXPECT_EQ(listen_backlog(std::stoi(server.port())), largest);
}

// With every descriptor in use, each accept fails as long as clients wait
// in the backlog: the server waits for one to come free instead of trying
// again at once, and then serves the client that waited.
TEST(DemoServer, OutOfDescriptorsItWaitsInsteadOfSpinning) {
#ifdef SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers' checks need descriptors of their own";
#endif
    DemoServer server("ulimit -n 16");
    ASSERT_FALSE(server.port().empty());
    const int port = std::stoi(server.port());
    std::vector<Connection> clients;
    for (int i = 0; i < 20; ++i)
        clients.push_back(dial(port));
    ASSERT_TRUE(clients.front().send("1"));
    EXPECT_EQ(clients.front().read_exact(4), "1\nOk");
    Connection& waiting = clients.back();
    ASSERT_TRUE(waiting.send("2"));
    EXPECT_EQ(waiting.read_exact(4, Millis(300)), "") << "the server had a descriptor to spare";

    const long before = cpu_ticks(server.process().pid());
    std::this_thread::sleep_for(Millis(500));
    const long used = cpu_ticks(server.process().pid()) - before;
    EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 10) << "ticks used in half a second out of descriptors";

    for (std::size_t i = 0; i + 1 < clients.size(); ++i)
        clients[i].close();
    EXPECT_EQ(waiting.read_exact(4), "2\nOk");
    ASSERT_TRUE(waiting.send("terminate"));
    EXPECT_EQ(server.process().wait_exit(), 0);
}

// At a terminal, a bulk reply spread over two seconds into a file shows
// the client's status line, which is drawn once such a reply has run for
// a second.
TEST(DemoServer, SpreadBulkReplyShowsTheStatusLineAtATerminal) {
    if (windows_client())
        GTEST_SKIP() << windows_terminal;
    DemoServer server;
    ASSERT_FALSE(server.port().empty());
    TempDir dir;
    TerminalLaunch launch;
    launch.environment = {"CONSOLE_CLIENT_HISTORY="};
    launch.directory = dir.path();
    Terminal terminal(std::stoi(server.port()), launch);
    ASSERT_TRUE(terminal.wait_for("Ok> ")) << terminal.screen();
    terminal.type("bulk 2 2 > big.txt\r");
    ASSERT_TRUE(terminal.wait_for("\r\x1b[Jbig.txt: ")) << terminal.screen();
    ASSERT_TRUE(terminal.wait_for("Ok> ")) << terminal.screen();
    terminal.type("terminate\r");
    EXPECT_EQ(terminal.wait_exit(), 0) << terminal.screen();
    EXPECT_EQ(dir.read("big.txt"), bulk_text(2));
}

// Spelt out, as the texts scripts read are (see conversation.cpp).
const std::string name = "console-client-demo-server";
const std::string usage = "usage: console-client-demo-server PORT   (0 picks a free port)\n";

struct ArgumentsCase {
    const char* label;
    std::vector<std::string> arguments;
    int status;
    std::string starts;
    std::string holds;
};

const ArgumentsCase argument_cases[] = {
    {"long help", {"--help"}, 0, usage + "\nA small command server", "  bulk MIB [SECONDS]"},
    {"short help", {"-h"}, 0, usage, "\nSee " + name + "(1).\n"},
    {"version", {"--version"}, 0, name + " " CONSOLE_CLIENT_VERSION "\n", ""},
    {"no argument", {}, 1, usage, ""},
    {"two arguments", {"0", "0"}, 1, usage, ""},
    {"not a number", {"x"}, 1, usage, ""},
    {"empty", {""}, 1, usage, ""},
    {"a sign", {"+0"}, 1, usage, ""},
    {"a blank", {" 0"}, 1, usage, ""},
    {"past the last port", {"65536"}, 1, usage, ""},
    {"very long digits", {std::string(400, '9')}, 1, usage, ""},
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) {
    *out << c.label;
}

class DemoServerArguments : public ::testing::TestWithParam<ArgumentsCase> {};

// A usage error ends with the client's status for one (1).
TEST_P(DemoServerArguments, AnswerOrEndWithTheUsageLine) {
    const ArgumentsCase& c = GetParam();
    std::vector<std::string> command = {DEMO_SERVER_PATH};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    ClientProcess server = ClientProcess::server(command);
    EXPECT_EQ(server.wait_exit(), c.status);
    const std::string output = server.output();
    EXPECT_EQ(output.rfind(c.starts, 0), 0u) << output;
    EXPECT_NE(output.find(c.holds), std::string::npos) << output;
    if (c.status != 0) {
        EXPECT_EQ(output, usage);
    }
}

INSTANTIATE_TEST_SUITE_P(DemoServer, DemoServerArguments, ::testing::ValuesIn(argument_cases),
                         testing_support::row_name<ArgumentsCase>);

TEST(DemoServer, PortInUseIsReportedWithTheReason) {
    Listener taken;
    const std::string port = std::to_string(taken.port());
    ClientProcess server = ClientProcess::server({DEMO_SERVER_PATH, port});
    EXPECT_EQ(server.wait_exit(), 1);
    EXPECT_EQ(server.output(), name + ": cannot listen on 127.0.0.1:" + port + ": " +
                                   std::strerror(EADDRINUSE) + "\n");
}

}  // namespace
