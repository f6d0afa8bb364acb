// Replies redirected into files by the real client, in a temporary directory.
#include "support/client_process.h"
#include "support/conversation.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;

std::vector<Case> cases() {
    const std::string split_ok = std::string(499, 'y') + "Ok";  // receives 500 + 1
    // Pauses let each send arrive on its own; if two are read together
    // the file must hold the same bytes anyway.
    return {
        {"one chunk",
         "help > out.txt\n",
         {Expect("help"), Send("a\nb\nOk")},
         "Ok> Ok> \n",
         0,
         "out.txt",
         "a\nb\n"},
        {"several chunks",
         "x > out.txt\n",
         {Expect("x"), Send("one\n"), Pause(30), Send("two\n"), Pause(30), Send("Ok")},
         "Ok> Ok> \n",
         0,
         "out.txt",
         "one\ntwo\n"},
        {"Ok cut by the 500-byte receive",
         "x > out.txt\n",
         {Expect("x"), Send(split_ok)},
         "Ok> Ok> \n",
         0,
         "out.txt",
         std::string(499, 'y')},
        {"Ok cut between two sends",
         "x > out.txt\n",
         {Expect("x"), Send("abcO"), Pause(30), Send("k")},
         "Ok> Ok> \n",
         0,
         "out.txt",
         "abc"},
        {"O that is not the closing Ok",
         "x > out.txt\n",
         {Expect("x"), Send("abcO"), Pause(30), Send("kay\nOk")},
         "Ok> Ok> \n",
         0,
         "out.txt",
         "abcOkay\n"},
        {"a last O before a pause is text",
         "x > out.txt\n",
         {Expect("x"), Send("temperature: HOT, pressure: LOW, status: GO"), Pause(30),
          Send("\nOk")},
         "Ok> Ok> \n",
         0,
         "out.txt",
         "temperature: HOT, pressure: LOW, status: GO\n"},
        {"a script with CRLF line ends",
         "x > out.txt\r\nquit\r\nz\r\n",
         {Expect("x"), Send("hi\nOk")},
         "Ok> Ok> \n",
         0,
         "out.txt",
         "hi\n"},
        {"stdout is the console",
         "x > stdout\n",
         {Expect("x"), Send("hi\nOk")},
         "Ok> hi\nOk> \n",
         0,
         "",
         ""},
        {"no spaces around the mark",
         "x>out.txt\n",
         {Expect("x"), Send("hi\nOk")},
         "Ok> Ok> \n",
         0,
         "out.txt",
         "hi\n"},
        {"trailing spaces stay in the name",
         "x > out.txt  \n",
         {Expect("x"), Send("hi\nOk")},
         "Ok> Ok> \n",
         0,
         "out.txt  ",
         "hi\n"},
        {"Syntax error lands in the file",
         "bad > out.txt\n",
         {Expect("bad"), Send("Syntax error")},
         "Ok> \nOk> \n",
         0,
         "out.txt",
         "Syntax error"},
        {"the second reply replaces the first",
         "a > out.txt\nb > out.txt\n",
         {Expect("a"), Send("first reply\nOk"), Expect("b"), Send("2nd\nOk")},
         "Ok> Ok> Ok> \n",
         0,
         "out.txt",
         "2nd\n"},
        {"terminate writes its reply, then ends",
         "terminate > out.txt\nx\n",
         {Expect("terminate"), Send("bye\nOk")},
         "Ok> Ok> \n",
         0,
         "out.txt",
         "bye\n"},
    };
}

class RedirectedReply : public ::testing::TestWithParam<Case> {};

TEST_P(RedirectedReply, LandsInTheFile) {
    const Case& c = GetParam();
    TempDir dir;
    Outcome run = converse(c.input, c.script, in_directory(dir.path()));
    EXPECT_EQ(run.output, hints + c.shown);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.unexpected, "");
    EXPECT_EQ(run.faults, std::vector<std::string>{});
    if (!c.file.empty()) {
        // Windows drops trailing spaces from file names; POSIX keeps them.
        std::string name = c.file;
        if (windows_client())
            name.erase(name.find_last_not_of(' ') + 1);
        EXPECT_TRUE(dir.exists(name));
        EXPECT_EQ(dir.read(name), c.content);
    }
}

INSTANTIATE_TEST_SUITE_P(Redirection, RedirectedReply, ::testing::ValuesIn(cases()),
                         row_name<Case>);

TEST(Redirection, NothingIsSentOrCreatedWithoutACommand) {
    for (const char* input : {"> out.txt\n", "   > out.txt\n", "quit > out.txt\nx\n"}) {
        TempDir dir;
        Outcome run = converse(input, {}, in_directory(dir.path()));
        EXPECT_EQ(run.unexpected, "") << input;
        EXPECT_FALSE(dir.exists("out.txt")) << input;
        EXPECT_EQ(run.status, 0) << input;
    }
    TempDir dir;
    EXPECT_EQ(converse("> out.txt\n   >\n", {}, in_directory(dir.path())).output,
              hints + "Ok> Ok> Ok> \n");
    EXPECT_EQ(converse("quit > out.txt\n", {}, in_directory(dir.path())).output, hints + "Ok> \n");
    EXPECT_FALSE(dir.exists("out.txt"));
}

TEST(Redirection, FileThatCannotBeOpenedIsReportedAndNothingIsSent) {
    TempDir dir;
    Outcome run = converse("x > missing/out.txt\ny >\nz > out.txt\n",
                           {Expect("z"), Send("fine\nOk")}, in_directory(dir.path()));
    const std::string missing = "Could not open file \"missing/out.txt\": ";
    const std::string unnamed = "Could not open file: no file name follows the \">\"\n";
    if (windows_client()) {
        EXPECT_EQ(run.output.rfind(hints + "Ok> " + missing, 0), 0u) << run.output;
        EXPECT_NE(run.output.find("\nOk> " + unnamed), std::string::npos) << run.output;
    } else {
        const std::string reason = std::strerror(ENOENT);
        EXPECT_EQ(run.output,
                  hints + "Ok> " + missing + reason + "\nOk> " + unnamed + "Ok> Ok> \n");
    }
    EXPECT_EQ(run.unexpected, "");
    EXPECT_EQ(run.faults, std::vector<std::string>{});
    EXPECT_EQ(dir.read("out.txt"), "fine\n");
    EXPECT_EQ(run.status, 1) << "the run went on past a file that could not be opened";
    EXPECT_EQ(run.errors, "");
}

// A name is data: typed or piped, it is shown so that it cannot steer the
// terminal, whatever the message about its file.
TEST(Redirection, ANameInAMessageIsShownAsData) {
    TempDir dir;
    Outcome run = converse("x > missing/\x1b]0;title\x07\n", {}, in_directory(dir.path()));
    EXPECT_NE(run.output.find("Could not open file \"missing/\\033]0;title\\a\": "),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
    EXPECT_EQ(run.unexpected, "");
}

TEST(Redirection, FailedWriteIsReportedAndTheConversationStaysInStep) {
    if (windows_client())
        GTEST_SKIP() << "no full device on Windows";
    const std::string big(20000, 'z');
    Outcome run = converse("x > /dev/full\ny\n",
                           {Expect("x"), Send(big + "Ok"), Expect("y"), Send("next\nOk")});
    EXPECT_EQ(run.output, hints + "Ok> Could not write file \"/dev/full\": " +
                              std::strerror(ENOSPC) + "\nOk> next\nOk> \n");
    EXPECT_EQ(run.status, 1) << "a damaged file is a failed run";
    EXPECT_EQ(run.faults, std::vector<std::string>{});
}

// A file-size limit is a write failure like a full disk: the client is not
// ended by the signal the limit raises.
TEST(Redirection, AFileSizeLimitIsAWriteFailure) {
    if (windows_client())
        GTEST_SKIP() << "no file-size limits on Windows";
    TempDir dir;
    Launch limited = in_directory(dir.path());
    limited.file_size_blocks = 2;
    const std::string big(20000, 'z');
    Outcome run = converse("x > out.txt\ny\n",
                           {Expect("x"), Send(big + "Ok"), Expect("y"), Send("next\nOk")}, limited);
    EXPECT_EQ(run.output, hints + "Ok> Could not write file \"out.txt\": " + std::strerror(EFBIG) +
                              "\nOk> next\nOk> \n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.faults, std::vector<std::string>{});
    EXPECT_LT(dir.read("out.txt").size(), big.size());
}

}  // namespace

namespace {

// What has arrived is in the file whenever the client waits, so a client
// killed while the server stalls leaves every byte that came.
TEST(Redirection, ClientKilledWhileWaitingLeavesEveryByteInTheFile) {
    if (windows_client())
        GTEST_SKIP() << "POSIX signals";
    std::string arrived;
    for (int line = 0; arrived.size() < 1040; ++line)
        arrived += "line " + std::to_string(1000 + line) + " of 65\n";  // 16 bytes each
    ASSERT_EQ(arrived.size(), 1040u);
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        const std::string dump = dir.path() + "/dump.txt";
        auto kill_once_written = [&](ClientProcess& client) {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            std::error_code no_file;
            while (std::filesystem::file_size(dump, no_file) < arrived.size() &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(Millis(10));
            ::kill(client.pid(), signal);
        };
        Outcome run = converse("",
                               {Input("read 0 65536 > dump.txt\n"), Expect("read 0 65536"),
                                Send(arrived), Call(kill_once_written), EndInput()},
                               in_directory(dir.path()));
        EXPECT_EQ(run.status, 128 + signal);
        EXPECT_EQ(dir.read("dump.txt"), arrived);
    }
}

// A reader that leaves a FIFO is a failed write like a full disk: the reply
// is read to its end, the failure is told, and the run goes on.
TEST(Redirection, FifoWhoseReaderLeavesIsAWriteFailure) {
    if (windows_client())
        GTEST_SKIP() << "no FIFOs on Windows";
    TempDir dir;
    const std::string fifo = dir.path() + "/p";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader is there before the client opens the FIFO, which it does
    // not wait for (and the client does not inherit it); it waits for the
    // first bytes, takes 100, and leaves.
    Fd fd(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(fd.valid());
    std::thread reader([&] {
        char first[100];
        for (std::size_t got = 0; got < sizeof first;) {
            pollfd readable{fd.get(), POLLIN, 0};
            if (::poll(&readable, 1, static_cast<int>(hard_limit.count())) <= 0)
                break;
            ssize_t n = ::read(fd.get(), first + got, sizeof first - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        fd.reset();
    });
    Outcome run = converse(
        "x > p\ny\n",
        {Expect("x"), Send(std::string(300000, 'f') + "Ok"), Expect("y"), Send("next\nOk")},
        in_directory(dir.path()));
    reader.join();
    EXPECT_EQ(run.output, hints + "Ok> Could not write file \"p\": " + std::strerror(EPIPE) +
                              "\nOk> next\nOk> \n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.faults, std::vector<std::string>{});
}

}  // namespace

namespace {

// A FIFO that nobody reads is refused at once rather than waited for: a
// wait could be ended only by a signal that ends the session too, and a
// script has nobody to send one. Nothing is sent, and the run goes on.
TEST(Redirection, FifoThatNobodyReadsIsRefusedAtOnce) {
    if (windows_client())
        GTEST_SKIP() << "no FIFOs on Windows";
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir.path() + "/p").c_str(), 0600), 0);
    Outcome run = converse("x > p\ny\n", {Expect("y"), Send("next\nOk")}, in_directory(dir.path()));
    EXPECT_EQ(run.output,
              hints + "Ok> Could not open file \"p\": no process reads the FIFO\nOk> next\nOk> \n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.faults, std::vector<std::string>{});
    EXPECT_EQ(run.unexpected, "");
}

// A connection known to have ended before the line is read costs no file:
// it is told as lost, as during a command, and the file stays as it was.
struct EndedCase {
    const char* label;
    Step ending;
    std::string diagnostic;  // the receive's line, for a reset
};

void PrintTo(const EndedCase& row, std::ostream* out) {
    *out << row.label;
}

class EndedConnection : public ::testing::TestWithParam<EndedCase> {};

TEST_P(EndedConnection, IsToldBeforeTheFileIsOpened) {
    const EndedCase& row = GetParam();
    if (windows_client() && !row.diagnostic.empty())
        GTEST_SKIP() << "under Wine a receive after a reset may return 0, as for a close";
    TempDir dir;
    dir.write("precious.txt", "kept\n");
    Outcome run = converse("",
                           {Input("a\n"), Expect("a"), Send("one\nOk"), Sync("one\nOk> "),
                            row.ending, Pause(100), Input("42 > precious.txt\n"), EndInput()},
                           in_directory(dir.path()));
    EXPECT_EQ(run.output, hints + "Ok> one\nOk> " + row.diagnostic + lost);
    EXPECT_NE(run.errors.find("console-client: "), std::string::npos) << run.errors;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir.read("precious.txt"), "kept\n");
    EXPECT_EQ(run.faults, std::vector<std::string>{});
}

const EndedCase ended_cases[] = {
    {"closed", Close(), ""},
    {"reset", Reset(),
     "status == -1  errno == " + std::to_string(ECONNRESET) + " in Socket::recv\n"},
};

INSTANTIATE_TEST_SUITE_P(Redirection, EndedConnection, ::testing::ValuesIn(ended_cases),
                         row_name<EndedCase>);

// A reply that a lost connection cuts off leaves what came in its file,
// which is told incomplete in the words the Ctrl-C path uses.
TEST(Redirection, ReplyCutOffByALostConnectionSaysItsFileIsIncomplete) {
    TempDir dir;
    Outcome run = converse("x > out.txt\n", {Expect("x"), Send("part\n"), Pause(50), Close()},
                           in_directory(dir.path()));
    EXPECT_EQ(run.output, hints +
                              "Ok> Exception!\n"
                              "Incomplete file \"out.txt\": the connection was lost before "
                              "the reply's end\n"
                              "Exception was caught:Could not read from socket.\n\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir.read("out.txt"), "part\n");
}

}  // namespace
