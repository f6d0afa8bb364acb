// Lines piped in: how long one may be, input that cannot be read, and
// memory that runs out.
#include "support/client_process.h"
#include "support/conversation.h"
#include "support/demo_server.h"
#include "support/row_names.h"
#include "support/sanitized.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

// Spelt out, as the documents give it.
constexpr std::size_t limit = std::size_t(16) << 20;

struct LongLine {
    const char* label;
    std::size_t length;  // its bytes before the line end
    std::string end;     // what ends it
    bool sent;
};

const LongLine long_lines[] = {
    {"exactly the limit", limit, "\n", true},
    {"the limit with a CRLF end", limit, "\r\n", true},
    {"one byte past the limit", limit + 1, "\n", false},
    {"the limit and a CR inside", limit, "\rx\n", false},
    {"a hundred MiB, never held", std::size_t(100) << 20, "\n", false},
};

void PrintTo(const LongLine& row, std::ostream* out) {
    *out << row.label;
}

// Written in pieces from the server's side, so that the test holds none of
// it when the client starts (whose peak memory would count the test's).
void type_line(ClientProcess& client, const LongLine& row) {
    const std::string piece(1 << 20, 'x');
    for (std::size_t written = 0; written < row.length; written += piece.size())
        client.write(piece.substr(0, row.length - written));
    client.write(row.end);
}

class LongLines : public ::testing::TestWithParam<LongLine> {};

// A line past the limit is refused with its reason, nothing of it is sent,
// the input goes on at the next line, and the run ends with status 1.
TEST_P(LongLines, AreSentWholeUpToTheLimitAndRefusedPastIt) {
    const LongLine& row = GetParam();
    std::vector<Step> script{Expect("1"), Send("one\nOk"),
                             Call([&row](ClientProcess& client) { type_line(client, row); })};
    if (row.sent)
        script.insert(script.end(), {Expect(std::string(row.length, 'x')), Send("long\nOk")});
    // The last line without its newline: a line refused before costs it nothing.
    script.insert(script.end(), {Input("2"), EndInput(), Expect("2"), Send("two\nOk")});
    Outcome run = converse("1\n", script);
    EXPECT_EQ(run.faults, std::vector<std::string>{});
    EXPECT_EQ(run.unexpected, "");
    EXPECT_EQ(run.output,
              hints + "Ok> one\nOk> " + (row.sent ? "long\nOk> " : "Ok> ") + "two\nOk> \n");
    EXPECT_EQ(run.errors,
              row.sent ? "" : "console-client: input line 2 is longer than 16 MiB: not sent\n");
    EXPECT_EQ(run.status, row.sent ? 0 : 1);
    if (row.length > 2 * limit && !windows_client() && !valgrind_client()) {
        EXPECT_LT(run.peak_kib, 64 * 1024) << "peak KiB";
    }
}

INSTANTIATE_TEST_SUITE_P(PipedInput, LongLines, ::testing::ValuesIn(long_lines),
                         row_name<LongLine>);

// A read that fails is no end of input: the run ends with the reason.
TEST(PipedInput, InputThatCannotBeReadEndsTheRunWithItsReason) {
    if (windows_client())
        GTEST_SKIP() << "a folder is no standard input on Windows";
    Launch from_a_folder;
    from_a_folder.input_file = "/";
    Outcome run = converse("", {}, from_a_folder);
    EXPECT_EQ(run.output, hints + "Ok> \n");
    EXPECT_EQ(run.errors, "console-client: cannot read standard input: " +
                              std::string(std::strerror(EISDIR)) + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.unexpected, "");
}

// Wherever memory runs out, the client ends with its reason and status 1,
// never by abort(): a sweep of limits on its address space, from where the
// system cannot even load it, through where its first reply's buffer
// cannot be had, to where it has all it needs.
TEST(OutOfMemory, EndsTheRunWithItsReasonWhereverItRunsOut) {
    if (windows_client() || valgrind_client())
        GTEST_SKIP() << "the limit would be on Wine's or Valgrind's memory";
#ifdef SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
    DemoServer server;
    ASSERT_FALSE(server.port().empty());
    const std::string reason = "console-client: out of memory\n";
    int at_first_reply = 0, whole_runs = 0;
    for (long kib = 4000; kib <= 65536 && whole_runs < 3; kib += 100) {
        Launch limited;
        limited.memory_kib = kib;
        ClientProcess client({server.port()}, limited);
        client.write("42\n");
        client.close_input();
        const int status = client.wait_exit();
        const std::string shown = client.output();
        const std::string at = std::to_string(kib) + " KiB: " + client.errors();
        ASSERT_GE(status, 0) << at;
        ASSERT_LT(status, 128) << at;
        if (status == 0) {
            ++whole_runs;
            EXPECT_EQ(shown, hints + "Ok> 42\nOk> \n") << at;
        } else if (!shown.empty() || status == 1) {  // the system loaded it
            EXPECT_EQ(status, 1) << at;
            EXPECT_EQ(client.errors(), reason) << at;
            at_first_reply += shown == hints + "Ok> ";
        }
    }
    EXPECT_EQ(whole_runs, 3) << "no limit left the client all it needs";
    EXPECT_GT(at_first_reply, 0) << "no limit failed the first reply's buffer";
}

}  // namespace
