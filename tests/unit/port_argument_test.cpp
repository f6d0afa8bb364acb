// The port argument: what names a port, and the line that says what does not.
#include "client/port_argument.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Problem = client::PortArgument::Problem;

struct Case {
    const char* label;
    std::string text;
    int port;  // 0 where there is a problem
    Problem problem;
};

// A character that is no digit outweighs size: 5000 nines and an x are not_decimal, while the
// nines alone are out_of_range. Size goes by value, not length, so 300 zeros before 5000 still
// give 5000. Two rows would pass as ports if the number wrapped: 70000 - 65536 = 4464 in 16 bits,
// and 4294967297 - 4294967296 = 1 in 32 bits.
const Case cases[] = {
    {"plain", "8080", 8080, Problem::none},
    {"the lowest port", "1", 1, Problem::none},
    {"the highest port", "65535", 65535, Problem::none},
    {"leading zeros are decimal", "08080", 8080, Problem::none},
    {"many leading zeros", std::string(300, '0') + "5000", 5000, Problem::none},
    {"empty", "", 0, Problem::empty},
    {"zero", "0", 0, Problem::out_of_range},
    {"only zeros", "0000", 0, Problem::out_of_range},
    {"past the highest port", "65536", 0, Problem::out_of_range},
    {"what once wrapped to 4464", "70000", 0, Problem::out_of_range},
    {"past 32 bits", "4294967297", 0, Problem::out_of_range},
    {"very long digits", std::string(5000, '9'), 0, Problem::out_of_range},
    {"leading blank", " 5000", 0, Problem::not_decimal},
    {"trailing blank", "5000 ", 0, Problem::not_decimal},
    {"trailing newline", "5000\n", 0, Problem::not_decimal},
    {"plus sign", "+5000", 0, Problem::not_decimal},
    {"minus sign", "-1", 0, Problem::not_decimal},
    {"hexadecimal", "0x50", 0, Problem::not_decimal},
    {"digits then letters", "5000abc", 0, Problem::not_decimal},
    {"letters", "abc", 0, Problem::not_decimal},
    {"an option", "-V", 0, Problem::not_decimal},
    {"an option with a value", "--port=5000", 0, Problem::not_decimal},
    {"a fraction", "50.5", 0, Problem::not_decimal},
    {"full-width digits", "\xEF\xBC\x95\xEF\xBC\x90", 0, Problem::not_decimal},
    {"very long digits then a letter", std::string(5000, '9') + "x", 0, Problem::not_decimal},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// a failure then shows the label and not the bytes of the row.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

class ReadPort : public ::testing::TestWithParam<Case> {};

TEST_P(ReadPort, TakesOnlyADecimalNumberFrom1To65535) {
    const Case& c = GetParam();
    const client::PortArgument read = client::read_port(c.text);
    EXPECT_EQ(read.problem, c.problem);
    // Compared for refused texts too, where the port must be 0.
    EXPECT_EQ(read.port, c.port);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadPort, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

struct LineCase {
    const char* label;
    std::string text;
    // Handed to port_problem as it stands, not taken from read_port, so these rows test the
    // wording alone.
    Problem problem;
    std::string line;
};

// The quoted text is made printable: the byte 0x1b appears as the four characters \033, and the
// bell and the newline as \a and \n. Of 5000 nines the first 24 are shown, then three dots.
const LineCase lines[] = {
    {"empty", "", Problem::empty,
     "not a port: \"\" (it is empty; a port is a decimal number from 1 to 65535)"},
    {"not decimal", "0x50", Problem::not_decimal,
     "not a port: \"0x50\" (a port is written with the digits 0 to 9 alone, from 1 to 65535)"},
    {"out of range", "70000", Problem::out_of_range,
     "not a port: \"70000\" (a port is a number from 1 to 65535)"},
    {"control characters are shown as escapes", "\x1b]0;x\a\n", Problem::not_decimal,
     "not a port: \"\\033]0;x\\a\\n\" (a port is written with the digits 0 to 9 alone, from 1 "
     "to 65535)"},
    {"a long argument is cut", std::string(5000, '9'), Problem::out_of_range,
     "not a port: \"" + std::string(24, '9') + "...\" (a port is a number from 1 to 65535)"},
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.label;
}

// A parameterized suite has one parameter type, so the LineCase rows need a fixture apart from
// ReadPort.
class PortProblemLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(PortProblemLine, NamesTheArgumentAndTheRule) {
    const LineCase& c = GetParam();
    EXPECT_EQ(client::port_problem(c.text, c.problem), c.line);
}

INSTANTIATE_TEST_SUITE_P(Cases, PortProblemLine, ::testing::ValuesIn(lines),
                         testing_support::row_name<LineCase>);

}  // namespace
