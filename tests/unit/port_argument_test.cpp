#include "client/port_argument.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* label;
    const char* text;
    int port;
};

const Case cases[] = {
    {"plain", "8080", 8080},
    {"leading white space", " \t\n8080", 8080},
    {"plus sign", "+8080", 8080},
    {"minus sign", "-1", -1},
    {"stops at the first non-digit", "8080abc", 8080},
    {"no digits", "abc", 0},
    {"empty", "", 0},
    {"sign alone", "-", 0},
    {"space after the sign", "- 5", 0},
    {"beyond 16 bits is kept", "99999", 99999},
    {"beyond int wraps modulo 2^32", "4294967297", 1},
};

TEST(PortFromText, ReadsAsAtoiDoes) {
    for (const Case& c : cases)
        EXPECT_EQ(client::port_from_text(c.text), c.port) << c.label;
}

}  // namespace
