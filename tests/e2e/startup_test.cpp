// Starting the real client: arguments, hint lines, connection failures.
#include "support/client_process.h"
#include "support/conversation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;

TEST(Startup, WrongArgumentCountPrintsUsage) {
    const std::vector<std::vector<std::string>> argument_lists = {{}, {"1", "2"}};
    for (const auto& arguments : argument_lists) {
        ClientProcess client(arguments);
        EXPECT_EQ(client.wait_exit(), 1);
        std::string usage = client.output();
        if (windows_client()) {
            EXPECT_EQ(usage.rfind("usage: ", 0), 0u) << usage;
            EXPECT_NE(usage.find(" port#\n"), std::string::npos) << usage;
        } else {
            EXPECT_EQ(usage, "usage: " + client_command().back() + " port#\n");
            EXPECT_EQ(client.errors(), "");
        }
    }
}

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

// Anything else is a port, read as before: these read as port 0.
TEST(Startup, OtherArgumentsAreReadAsAPort) {
    for (const char* argument : {"--helpx", "-v", "x"}) {
        ClientProcess client({argument});
        EXPECT_EQ(client.wait_exit(), 1) << argument;
        EXPECT_EQ(client.output(), hints + "Exception was caught:Could not bind to port.\n\n")
            << argument;
    }
}

TEST(Startup, RefusedConnectionIsReportedAndFails) {
    ClosedPort nobody;
    ClientProcess client({std::to_string(nobody.port())});
    EXPECT_EQ(client.wait_exit(), 1);
    EXPECT_EQ(client.output(), hints + "Exception was caught:Could not bind to port.\n\n");
    if (!windows_client()) {
        EXPECT_EQ(client.errors(), "");
    }
}

TEST(Startup, PortArgumentReadsAsAtoiAndWrapsAt16Bits) {
    Listener listener;
    const int port = listener.port();
    const std::vector<std::string> forms = {
        " " + std::to_string(port),   "+" + std::to_string(port),   std::to_string(port) + "xyz",
        std::to_string(port + 65536), std::to_string(port - 65536),
    };
    for (const std::string& form : forms) {
        ClientProcess client({form});
        Connection server = listener.accept();
        ASSERT_TRUE(server.valid()) << form;
        client.close_input();
        EXPECT_EQ(client.wait_exit(), 0) << form;
        EXPECT_EQ(client.output(), hints + "Ok> \n") << form;
    }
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

}  // namespace
