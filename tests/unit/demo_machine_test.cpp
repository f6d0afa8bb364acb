#include "demo_machine.h"
#include "numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string reply_to(demo::DemoMachine& machine, const std::string& command) {
    std::string all;
    for (const std::string& part : machine.execute(command).parts)
        all += part;
    return all;
}

TEST(DemoMachine, BadInputIsASyntaxError) {
    const struct {
        const char* label;
        std::string command;
    } cases[] = {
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
        {"wait too long", "wait 61"},
        {"binary bytes", std::string("help\0\xff", 6)},
        {"control character", "help\x1b[A"},
        {"huge line", std::string(100000, 'a')},
        {"only blanks", "   "},
    };
    demo::DemoMachine machine;
    for (const auto& c : cases)
        EXPECT_EQ(reply_to(machine, c.command), "Syntax error") << c.label;
}

TEST(DemoMachine, NumbersAndArithmeticFollowTheRadix) {
    demo::DemoMachine machine;
    EXPECT_EQ(reply_to(machine, "0x2a"), "42\nOk");
    EXPECT_EQ(reply_to(machine, "radix 16"), "Radix 16\nOk");
    EXPECT_EQ(reply_to(machine, "42"), "0x2a\nOk");
    EXPECT_EQ(reply_to(machine, "sub 1 2"), "0xffffffff\nOk");
    EXPECT_EQ(reply_to(machine, "radix 2"), "Radix 2\nOk");
    EXPECT_EQ(reply_to(machine, "add 2 3"), "0b101\nOk");
    EXPECT_EQ(reply_to(machine, "radix 8"), "Radix 8\nOk");
    EXPECT_EQ(reply_to(machine, "0"), "0\nOk");
    EXPECT_EQ(reply_to(machine, "8"), "010\nOk");
}

TEST(DemoMachine, MemoryKeepsWrittenBytes) {
    demo::DemoMachine machine;
    EXPECT_EQ(reply_to(machine, "write 0x11 0xab"), "Ok");
    EXPECT_EQ(reply_to(machine, "read 0x10 3"), "0010: 00 ab 00\nOk");
    EXPECT_EQ(reply_to(machine, "read 65535 1"), "ffff: 00\nOk");
    EXPECT_EQ(reply_to(machine, "read 0 4096").size(), 256u * 54 + 2);
}

TEST(DemoMachine, WaitReportsOnceASecondAndTerminateStops) {
    demo::DemoMachine machine;
    demo::Reply wait = machine.execute("wait 3");
    EXPECT_EQ(wait.pause_ms, 1000);
    EXPECT_EQ(wait.parts,
              (std::vector<std::string>{"waited 1 s\n", "waited 2 s\n", "waited 3 s\nOk"}));
    EXPECT_FALSE(wait.terminate);
    EXPECT_TRUE(machine.execute("terminate").terminate);
}

TEST(Numbers, FormatInEachRadix) {
    EXPECT_EQ(demo::format_number(0, 16), "0x0");
    EXPECT_EQ(demo::format_number(UINT32_MAX, 10), "4294967295");
    EXPECT_EQ(demo::parse_number("0XfF"), 255u);
    EXPECT_EQ(demo::parse_number("007"), 7u);
}

}  // namespace
