// Servers that misbehave, and standard streams that are not there.
#include "support/client_process.h"
#include "support/conversation.h"
#include "support/process_usage.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

const std::vector<std::string> no_faults;

TEST(HostileServer, HundredMegabyteReplyKeepsMemoryFlat) {
    for (const char* command : {"big", "big > /dev/null"}) {
        Launch quiet;
        quiet.discard_output = true;
        // 100 MiB in 64 KiB sends (1 MiB under Wine, whose receives are
        // slow). The test process stays small, since a spawned child's peak
        // counts the parent's memory at the spawn.
        const int sends = windows_client() ? 16 : 1600;
        Outcome run = converse(
            std::string(command) + "\n",
            {Expect("big"), SendRepeated(std::string(65536, 'h'), sends), Send("Ok")}, quiet);
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_EQ(run.faults, no_faults) << command;
        if (!windows_client()) {
            EXPECT_GT(run.peak_kib, 0) << command;
            EXPECT_LT(run.peak_kib, 64 * 1024) << command << ": peak KiB";
        }
    }
}

TEST(HostileServer, ByteAtATimeWithDelays) {
    const std::string reply = "slow\nreply Ok";
    std::vector<Step> script{Expect("x")};
    for (char c : reply) {
        script.push_back(Send(std::string(1, c)));
        script.push_back(Pause(3));
    }
    Outcome run = converse("x\n", script);
    EXPECT_EQ(run.output, hints + "Ok> " + reply + "> \n");
    EXPECT_EQ(run.faults, no_faults);
}

TEST(HostileServer, BinaryBytesPassThroughAndNulEndsAChunksText) {
    std::string binary;
    for (int b = 1; b < 256; ++b)
        binary += static_cast<char>(b);
    Outcome run = converse("x\n", {Expect("x"), Send(binary + "Ok")});
    EXPECT_EQ(run.output, client_text(hints + "Ok> " + binary + "Ok> \n"));

    // What follows a NUL in the same receive is not shown; the reply goes on.
    run =
        converse("x\n", {Expect("x"), Send(std::string("ab\0cd", 5)), Sync("Ok> ab"), Send("Ok")});
    EXPECT_EQ(run.output, hints + "Ok> abOk> \n");
    EXPECT_EQ(run.faults, no_faults);
}

TEST(HostileServer, SilentServerIsWaitedForWithoutSpinning) {
    if (windows_client())
        GTEST_SKIP() << "the CPU time of a Wine process is not the client's alone";
    long used = -1;
    Outcome run = converse("", {Input("x\n"), Expect("x"), Send("started\n"), Sync("started\n"),
                                Call([&](ClientProcess& client) {
                                    long before = cpu_ticks(client.pid());
                                    usleep(500 * 1000);
                                    used = cpu_ticks(client.pid()) - before;
                                }),
                                Close(), EndInput()});
    EXPECT_GE(used, 0);
    EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 10) << "ticks used while waiting half a second";
    EXPECT_EQ(run.output, hints + "Ok> started\n" + lost);
    EXPECT_EQ(run.status, 1);
}

// A closed standard stream must not be taken for the socket, which would
// otherwise get its descriptor number.
TEST(OddStreams, ClosedStandardStreamsAreNotTheSocket) {
    if (windows_client())
        GTEST_SKIP() << "POSIX descriptors";
    Launch no_input;
    no_input.closed = {0};
    Outcome run = converse("", {}, no_input);
    EXPECT_EQ(run.output, hints + "Ok> \n") << "a closed input is the end of input";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.unexpected, "");

    for (int fd : {1, 2}) {
        Launch launch;
        launch.closed = {fd};
        run = converse("x\n", {Expect("x"), Send("Ok")}, launch);
        EXPECT_EQ(run.status, 0) << fd;
        EXPECT_EQ(run.faults, no_faults) << fd;
        EXPECT_EQ(run.unexpected, "") << fd;
    }
}

// Standard output closed by its reader (console-client PORT | head -c 10)
// ends the client at its next write, as it ends any command-line tool; with
// SIGPIPE ignored, the write fails instead and the run ends with status 1
// once the reply has been read, sending nothing more.
TEST(OddStreams, OutputClosedByItsReaderEndsTheClient) {
    if (windows_client())
        GTEST_SKIP() << "POSIX signals";
    for (bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as a shell leaves it");
        Launch head;
        head.output_limit = 10;
        head.sigpipe_ignored = ignored;
        Outcome run = converse(
            "x\ny\n", {Expect("x"), SendRepeated(std::string(65536, 'h'), 16), Send("Ok")}, head);
        EXPECT_EQ(run.status, ignored ? 1 : 128 + SIGPIPE);
        EXPECT_EQ(run.output, hints.substr(0, 10));
        EXPECT_EQ(run.unexpected, "") << "nothing is sent once the output is gone";
    }
}

}  // namespace
