// The demo server, driven through the real client.
#include "support/client_process.h"
#include "support/conversation.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using namespace testing_support;

// The demo server, started on a free port; stopped when the object goes.
class DemoServer {
public:
    DemoServer() : process_(ClientProcess::program({DEMO_SERVER_PATH, "0"})) {
        EXPECT_TRUE(process_.wait_output("\n"));
        std::smatch m;
        std::string first = process_.output();
        if (std::regex_search(first, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)\n")))
            port_ = m[1];
    }
    const std::string& port() const { return port_; }
    ClientProcess& process() { return process_; }

private:
    ClientProcess process_;
    std::string port_;
};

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

TEST(DemoServer, OutlivesItsClientsAndStopsOnTerminate) {
    DemoServer server;
    ASSERT_FALSE(server.port().empty());
    {
        ClientProcess leaving({server.port()});
        leaving.write("write 7 9\nquit\n");
        leaving.close_input();
        EXPECT_EQ(leaving.wait_exit(), 0);
    }
    ClientProcess client({server.port()});
    client.write("read 7 1\nterminate\n");
    client.close_input();
    EXPECT_EQ(client.wait_exit(), 0);
    EXPECT_EQ(client.output(), hints + "Ok> 0007: 09\nOk> Server stopping\nOk> \n");
    EXPECT_EQ(server.process().wait_exit(), 0);
}

}  // namespace
