/*
 * Runs command lines through demo sessions and compares what comes back: the joined text of a
 * reply, its parts, their count, the pause between them and the terminate flag. Each fixture test
 * starts with fresh memory and one session on it, and a table of malformed lines goes through the
 * same fixture. Within a test the order of commands matters, because the radix and the written
 * bytes last from one command to the next. Formatting and parsing of numbers are also checked
 * directly, without a session.
 */
#include "bulk.h"
#include "numbers.h"
#include "session.h"
#include "support/bulk_text.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Asks for the parts in order, from 0 to count - 1, and never waits for reply.pause, so the
// replies that are spread over seconds are collected at once.
std::vector<std::string> parts_of(const demo::Reply& reply) {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < reply.count; ++i)
        parts.push_back(reply.part(i));
    return parts;
}

// The loop runs over strings that parts_of has collected in its own vector, so it does not depend
// on how long the temporary Reply lives.
std::string reply_to(demo::Session& session, const std::string& command) {
    std::string all;
    for (const std::string& part : parts_of(session.execute(command)))
        all += part;
    return all;
}

// One client's session on a machine of its own.
class DemoMachine : public ::testing::Test {
protected:
    // Must stay declared before session_: members are built in this order and destroyed in
    // reverse, so the memory is there for as long as the session is.
    demo::Memory memory_;
    demo::Session session_{memory_};
};

// The command is a std::string and not a C string because one row holds a NUL byte, which would
// otherwise end it early.
struct BadInput {
    const char* label;
    std::string command;
};

// Many rows sit just past a limit: addresses end at 65535, so "read 65535 2" runs one byte over.
// "read 1 4294967295" catches a check that adds start and length in 32 bits, where the sum wraps
// to 0 and looks small.
const BadInput bad_inputs[] = {
    {"unknown word", "frobnicate"},
    {"known word, other case", "HELP"},
    {"help with arguments", "help 1"},
    {"number over 32 bits", "4294967296"},
    {"hex over 32 bits", "0x100000000"},
    {"bad hex digit", "0x2g"},
    {"bare 0x", "0x"},
    {"negative number", "-1"},
    {"radix not offered", "radix 3"},
    {"add with one number", "add 1"},
    {"write past memory", "write 65536 1"},
    {"write a value over a byte", "write 0 256"},
    {"read past memory", "read 65535 2"},
    {"read nothing", "read 0 0"},
    {"read with a huge length", "read 1 4294967295"},
    {"bulk of nothing", "bulk 0"},
    {"bulk over a gigabyte", "bulk 1025"},
    {"bulk spread too long", "bulk 1 61"},
    {"bulk with no size", "bulk"},
    {"bulk with three numbers", "bulk 1 1 1"},
    {"wait too long", "wait 61"},
    {"binary bytes", std::string("help\0\xff", 6)},
    {"control character", "help\x1b[A"},
    {"huge line", std::string(100000, 'a')},
    {"only blanks", "   "},
};

void PrintTo(const BadInput& c, std::ostream* out) {
    *out << c.label;
}

// DemoMachine already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class DemoMachineBadInput : public DemoMachine, public ::testing::WithParamInterface<BadInput> {};

TEST_P(DemoMachineBadInput, IsASyntaxError) {
    EXPECT_EQ(reply_to(session_, GetParam().command), "Syntax error");
}

INSTANTIATE_TEST_SUITE_P(DemoMachine, DemoMachineBadInput, ::testing::ValuesIn(bad_inputs),
                         testing_support::row_name<BadInput>);

// The radix changes only the output: "42" is still read as decimal under radix 16 and comes back
// as 0x2a. Subtraction wraps at 32 bits, so 1 - 2 is 0xffffffff, and zero in octal is a single 0
// without a prefix.
TEST_F(DemoMachine, NumbersAndArithmeticFollowTheRadix) {
    EXPECT_EQ(reply_to(session_, "0x2a"), "42\nOk");
    EXPECT_EQ(reply_to(session_, "radix 16"), "Radix 16\nOk");
    EXPECT_EQ(reply_to(session_, "42"), "0x2a\nOk");
    EXPECT_EQ(reply_to(session_, "sub 1 2"), "0xffffffff\nOk");
    EXPECT_EQ(reply_to(session_, "radix 2"), "Radix 2\nOk");
    EXPECT_EQ(reply_to(session_, "add 2 3"), "0b101\nOk");
    EXPECT_EQ(reply_to(session_, "radix 8"), "Radix 8\nOk");
    EXPECT_EQ(reply_to(session_, "0"), "0\nOk");
    EXPECT_EQ(reply_to(session_, "8"), "010\nOk");
}

TEST_F(DemoMachine, MemoryKeepsWrittenBytes) {
    EXPECT_EQ(reply_to(session_, "write 0x11 0xab"), "Ok");
    EXPECT_EQ(reply_to(session_, "read 0x10 3"), "0010: 00 ab 00\nOk");
    EXPECT_EQ(reply_to(session_, "read 65535 1"), "ffff: 00\nOk");
    // 4096 bytes make 256 lines of 16. Each line has 5 characters for the address and colon, 48
    // for the bytes with their spaces and 1 for the newline, 54 in all; the 2 are "Ok".
    EXPECT_EQ(reply_to(session_, "read 0 4096").size(), 256u * 54 + 2);
}

// Two clients of one machine: what one writes the other reads, and each
// reports numbers in its own radix.
TEST_F(DemoMachine, SessionsShareTheMemoryAndKeepTheirOwnRadix) {
    demo::Session other(memory_);
    EXPECT_EQ(reply_to(session_, "radix 16"), "Radix 16\nOk");
    EXPECT_EQ(reply_to(other, "write 0x20 0x7f"), "Ok");
    EXPECT_EQ(reply_to(session_, "read 0x20 1"), "0020: 7f\nOk");
    EXPECT_EQ(reply_to(other, "42"), "42\nOk");
    EXPECT_EQ(reply_to(session_, "42"), "0x2a\nOk");
}

TEST_F(DemoMachine, WaitReportsOnceASecondAndTerminateStops) {
    demo::Reply wait = session_.execute("wait 3");
    EXPECT_EQ(wait.pause, std::chrono::seconds(1));
    EXPECT_EQ(parts_of(wait),
              (std::vector<std::string>{"waited 1 s\n", "waited 2 s\n", "waited 3 s\nOk"}));
    EXPECT_FALSE(wait.terminate);
    EXPECT_TRUE(session_.execute("terminate").terminate);
}

// "bulk 3": 3 MiB of numbered 64-byte lines in parts of 64 KiB, then "Ok",
// with nothing in it that could pass for an end marker.
TEST_F(DemoMachine, BulkIsNumberedLinesThenOk) {
    demo::Reply bulk = session_.execute("bulk 3");
    EXPECT_EQ(bulk.count, 48u);
    EXPECT_EQ(bulk.pause, std::chrono::microseconds(0));
    const std::vector<std::string> parts = parts_of(bulk);
    std::string all;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // "Ok" travels in the last part rather than in one of its own, which makes that part 65536
        // + 2 bytes.
        EXPECT_EQ(parts[i].size(), i + 1 < parts.size() ? 65536u : 65538u) << "part " << i;
        all += parts[i];
    }
    EXPECT_EQ(all, testing_support::bulk_text(3) + "Ok");
    // The first capital O in the whole reply has to be the one of the closing "Ok".
    EXPECT_EQ(all.find('O'), all.size() - 2);
}

TEST_F(DemoMachine, BulkIsSpreadOverItsSeconds) {
    // The pause is the time divided by the number of 64 KiB parts, 16 to a MiB: 40 MiB is 640
    // parts, and 4 s / 640 is 6250 microseconds; 1 MiB over 60 s is 60 / 16, or 3.75 s.
    EXPECT_EQ(session_.execute("bulk 40 4").pause, std::chrono::microseconds(6250));
    EXPECT_EQ(session_.execute("bulk 1 60").pause, std::chrono::microseconds(3750000));
    EXPECT_EQ(session_.execute("bulk 1024 0").count, 16384u);
    // 16777216 is the number of 64-byte lines in a GiB, the largest bulk. Ten digits keep the line
    // at its length: 10 + 1 + 52 letters + newline is 64.
    EXPECT_EQ(demo::bulk_line(16777216),
              "0016777216 abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz\n");
}

TEST(Numbers, FormatInEachRadix) {
    EXPECT_EQ(demo::format_number(0, 16), "0x0");
    EXPECT_EQ(demo::format_number(UINT32_MAX, 10), "4294967295");
    EXPECT_EQ(demo::parse_number("0XfF"), 255u);
    EXPECT_EQ(demo::parse_number("007"), 7u);
}

}  // namespace
