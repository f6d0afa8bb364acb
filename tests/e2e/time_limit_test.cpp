// --timeout: a server that stops sending, one that reads nothing, and a
// connection that is never answered end the run with the reason on
// standard error and status 124; a reply that keeps coming does not.
#include "support/client_process.h"
#include "support/conversation.h"
#include "support/file_text.h"
#include "support/loopback.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;

constexpr int time_limit_status = 124;

Launch with_time_limit(const std::string& seconds, const std::string& directory = {}) {
    Launch launch = in_directory(directory);
    launch.options = {"--timeout", seconds};
    return launch;
}

struct SilentCase {
    const char* label;
    std::string input;
    std::vector<Step> script;  // then the server says nothing more
    std::string shown;         // standard output after the hint lines
    std::string file = {};     // the file the reply went to, if any...
    std::string content = {};  // ...and what it holds
};

void PrintTo(const SilentCase& row, std::ostream* out) {
    *out << row.label;
}

const SilentCase silent_cases[] = {
    {"no reply at all", "x\nnext\n", {Expect("x")}, "Ok> \n"},
    {"a reply that stops", "x\nnext\n", {Expect("x"), Send("part of it")}, "Ok> part of it\n"},
    {"after a reply that ended",
     "x\ny\n",
     {Expect("x"), Send("one\nOk"), Expect("y")},
     "Ok> one\nOk> \n"},
    {"a reply into a file",
     "x > out.txt\nnext\n",
     {Expect("x"), Send("part\n")},
     "Ok> Incomplete file \"out.txt\": the time limit ended the run before the reply's end\n\n",
     "out.txt",
     "part\n"},
};

class SilentServer : public ::testing::TestWithParam<SilentCase> {};

// Nothing more is sent once the limit has ended the run.
TEST_P(SilentServer, EndsTheRunAtTheTimeLimit) {
    const SilentCase& row = GetParam();
    TempDir dir;
    Outcome run = converse(row.input, row.script, with_time_limit("0.3", dir.path()));
    EXPECT_EQ(run.status, time_limit_status);
    EXPECT_EQ(run.output, hints + row.shown);
    EXPECT_EQ(run.unexpected, "");
    EXPECT_EQ(run.faults, std::vector<std::string>{});
    if (!row.file.empty()) {
        EXPECT_EQ(dir.read(row.file), row.content);
    }
    EXPECT_EQ(run.errors.rfind("console-client: the server at 127.0.0.1:", 0), 0u) << run.errors;
    EXPECT_TRUE(ends_with(run.errors, " sent no byte of the reply for 0.3 s, the time limit\n"))
        << run.errors;
}

INSTANTIATE_TEST_SUITE_P(TimeLimit, SilentServer, ::testing::ValuesIn(silent_cases),
                         row_name<SilentCase>);

// The limit is on the silence, not on the whole reply: one that runs past
// it but never pauses that long ends well.
TEST(TimeLimit, AReplyThatKeepsComingRunsPastIt) {
    Outcome run = converse("x\n",
                           {Expect("x"), Send("a"), Pause(300), Send("b"), Pause(300), Send("c"),
                            Pause(300), Send("d"), Pause(300), Send("Ok")},
                           with_time_limit("1"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, hints + "Ok> abcdOk> \n");
    EXPECT_EQ(run.errors, "");
}

// A server that reads nothing: the command cannot all be sent, and the
// send gives up at the limit rather than waiting for ever. The command is
// longer than what the two sides' buffers hold on loopback.
TEST(TimeLimit, ACommandTheServerDoesNotReadEndsTheRun) {
    Listener listener;
    ClientProcess client({"--timeout=0.5", std::to_string(listener.port())});
    Connection server = listener.accept();
    ASSERT_TRUE(server.valid());
    const std::string piece(1 << 20, 'c');
    for (int written = 0; written < 16; ++written)
        client.write(piece);
    client.write("\nnext\n");
    client.close_input();
    EXPECT_EQ(client.wait_exit(), time_limit_status);
    EXPECT_EQ(client.output(), hints + "Ok> \n");
    EXPECT_EQ(client.errors(),
              "console-client: the server at 127.0.0.1:" + std::to_string(listener.port()) +
                  " took no byte of the command for 0.5 s, the time limit\n");
}

// Without the option a silent server is waited for, as always: the client
// is still there when the server speaks again, well past any limit above.
TEST(TimeLimit, WithoutItASilentServerIsWaitedFor) {
    Outcome run = converse("x\n", {Expect("x"), Pause(1500), Send("late\nOk")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, hints + "Ok> late\nOk> \n");
}

}  // namespace
