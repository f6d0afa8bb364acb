// The command line: options wherever they stand, the port, and --timeout's
// seconds as a number above 0 with fractions.
#include "client/arguments.h"
#include "client/time_limit_argument.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;
using Action = client::Arguments::Action;

struct SecondsCase {
    const char* label;
    std::string text;
    // Empty where the text must be refused.
    std::optional<milliseconds> limit;
};

// Fractions of a millisecond round up, so no number above 0 turns into a limit of 0: "0.0001" is
// 0.1 ms and gives 1, "1.0005" is 1000.5 ms and gives 1001. Forty nines must end at the longest
// limit instead of overflowing. The refused rows leave digits with at most one point as the only
// form, with at least one digit and a value above 0.
const SecondsCase seconds_cases[] = {
    {"whole seconds", "5", milliseconds(5000)},
    {"a fraction", "2.5", milliseconds(2500)},
    {"thousandths", "0.001", milliseconds(1)},
    {"no digit before the point", ".5", milliseconds(500)},
    {"no digit after the point", "30.", milliseconds(30000)},
    {"leading zeros", "007", milliseconds(7000)},
    {"less than a millisecond is rounded up", "0.0001", milliseconds(1)},
    {"past the thousandths, up", "1.0005", milliseconds(1001)},
    {"zeros past the thousandths change nothing", "1.5000", milliseconds(1500)},
    {"a huge number is the longest limit", std::string(40, '9'),
     milliseconds(client::longest_time_limit)},
    {"zero", "0", std::nullopt},
    {"zero with a fraction", "0.000", std::nullopt},
    {"empty", "", std::nullopt},
    {"a point alone", ".", std::nullopt},
    {"two points", "1.2.3", std::nullopt},
    {"a sign", "+1", std::nullopt},
    {"negative", "-1", std::nullopt},
    {"an exponent", "1e3", std::nullopt},
    {"a unit", "5s", std::nullopt},
    {"a blank", " 5", std::nullopt},
    {"a comma", "2,5", std::nullopt},
    {"infinity", "inf", std::nullopt},
    {"hexadecimal", "0x10", std::nullopt},
};

// Failure messages then show the row's label, which GoogleTest could not work out from the struct
// itself.
void PrintTo(const SecondsCase& c, std::ostream* out) {
    *out << c.label;
}

class ReadSeconds : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(ReadSeconds, TakesADecimalNumberAboveZero) {
    const SecondsCase& c = GetParam();
    EXPECT_EQ(client::read_seconds(c.text), c.limit);
}

// Both suites here use the prefix "Arguments"; the fixture's name after it keeps their tests
// apart.
INSTANTIATE_TEST_SUITE_P(Arguments, ReadSeconds, ::testing::ValuesIn(seconds_cases),
                         testing_support::row_name<SecondsCase>);

// The defaults let a row stop after its action, as the help and version rows do. The words are
// views, so they must point at text that outlives the table, as string literals do.
struct LineCase {
    const char* label;
    std::vector<std::string_view> words;
    Action action;
    // This and the limit are compared only in rows whose action is run.
    int port = 0;
    std::optional<milliseconds> limit = std::nullopt;
    // The whole message, compared exactly; it stays empty in rows that are not wrong.
    std::string problem = {};
};

// Must stand above the table: objects in one file are initialized in order, and the rows below
// join this string to their messages. It ends the messages about a missing or extra word, not
// those that quote a bad value and explain its form.
const std::string try_help = " (try 'console-client --help')";

// Order matters in these rows. "--timeout=x" before "--help" is a problem, while "5000 --help" is
// a call for help. "--timeout" takes the next word whatever it is, so "--help" after it is a bad
// time limit. After "--" even "--help" is a plain argument, here one too many. A control character
// must come out escaped in the message: byte 0x1b is 27, octal 033, so it shows as \033 and cannot
// act on the terminal.
const LineCase lines[] = {
    {"the port", {"5000"}, Action::run, 5000},
    {"the time limit before the port",
     {"--timeout", "2.5", "5000"},
     Action::run,
     5000,
     milliseconds(2500)},
    {"the time limit after the port",
     {"5000", "--timeout=3"},
     Action::run,
     5000,
     milliseconds(3000)},
    {"the last time limit counts",
     {"--timeout=1", "--timeout", "2", "5000"},
     Action::run,
     5000,
     milliseconds(2000)},
    {"a port after --", {"--", "5000"}, Action::run, 5000},
    {"help", {"--help"}, Action::help},
    {"help in short", {"-h"}, Action::help},
    {"help after the port", {"5000", "--help"}, Action::help},
    {"version", {"--version"}, Action::version},
    {"no argument", {}, Action::wrong, 0, std::nullopt, "no port given" + try_help},
    {"a time limit alone",
     {"--timeout=1"},
     Action::wrong,
     0,
     std::nullopt,
     "no port given" + try_help},
    {"two ports",
     {"1", "2"},
     Action::wrong,
     0,
     std::nullopt,
     "an argument too many: \"2\"" + try_help},
    {"--help after -- is an argument",
     {"5000", "--", "--help"},
     Action::wrong,
     0,
     std::nullopt,
     "an argument too many: \"--help\"" + try_help},
    {"a time limit that is none",
     {"--timeout", "0", "5000"},
     Action::wrong,
     0,
     std::nullopt,
     "not a time limit: \"0\" (a time limit is a number of seconds above 0, such as 2.5)"},
    {"a time limit shown as escapes",
     {"--timeout=\x1b[2J", "5000"},
     Action::wrong,
     0,
     std::nullopt,
     "not a time limit: \"\\033[2J\" (a time limit is a number of seconds above 0, such as 2.5)"},
    {"a time limit without its value",
     {"5000", "--timeout"},
     Action::wrong,
     0,
     std::nullopt,
     "option --timeout needs a number of seconds" + try_help},
    {"the time limit takes the next word",
     {"--timeout", "--help"},
     Action::wrong,
     0,
     std::nullopt,
     "not a time limit: \"--help\" (a time limit is a number of seconds above 0, such as 2.5)"},
    {"a wrong time limit before help",
     {"--timeout=x", "--help"},
     Action::wrong,
     0,
     std::nullopt,
     "not a time limit: \"x\" (a time limit is a number of seconds above 0, such as 2.5)"},
    {"an unknown option is no port",
     {"-V"},
     Action::wrong,
     0,
     std::nullopt,
     "not a port: \"-V\" (a port is written with the digits 0 to 9 alone, from 1 to 65535)"},
    {"an option almost --timeout is no port",
     {"--timeouts=1"},
     Action::wrong,
     0,
     std::nullopt,
     "not a port: \"--timeouts=1\" (a port is written with the digits 0 to 9 alone, from 1 to "
     "65535)"},
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.label;
}

class ReadArguments : public ::testing::TestWithParam<LineCase> {};

// The problem is compared for every action, so a good command line must also leave it empty. Port
// and limit mean something only for a run, and rows for other actions do not say what they should
// hold.
TEST_P(ReadArguments, TellsWhatTheCommandLineAsks) {
    const LineCase& c = GetParam();
    const client::Arguments read = client::read_arguments(c.words);
    EXPECT_EQ(read.action, c.action);
    EXPECT_EQ(read.problem, c.problem);
    if (c.action == Action::run) {
        EXPECT_EQ(read.port, c.port);
        EXPECT_EQ(read.time_limit, c.limit);
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, ReadArguments, ::testing::ValuesIn(lines),
                         testing_support::row_name<LineCase>);

}  // namespace
