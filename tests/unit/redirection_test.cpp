/*
 * Checks how a line divides at its first '>' into a command and a destination. Each row of the
 * table gives a line and both expected parts, and one parameterized test runs split_redirection on
 * the row and compares them. No file is opened: the destination is compared purely as text.
 */
#include "client/redirection.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* label;
    std::string line;
    std::string command;
    std::string destination;
};

// A line without a mark keeps its spaces and gets "stdout", whereas a mark with nothing after it
// gives an empty destination. Trimming takes just the spaces next to the mark: "  a > b" becomes "
// a" and "b".
const Case cases[] = {
    {"no redirection", "help", "help", "stdout"},
    {"empty line", "", "", "stdout"},
    {"only spaces, no mark", "   ", "   ", "stdout"},
    {"file", "help > out.txt", "help", "out.txt"},
    {"no spaces", "a>b", "a", "b"},
    {"console by name", "help >stdout", "help", "stdout"},
    {"first mark splits", "a > b > c", "a", "b > c"},
    {"tab before the mark stays", "a\t> b", "a\t", "b"},
    {"tab after the mark stays", "a >\tb", "a", "\tb"},
    {"trailing spaces stay in the name", "a > b  ", "a", "b  "},
    {"leading spaces stay in the command", "  a > b", "  a", "b"},
    {"several spaces trimmed", "a    >    b", "a", "b"},
    {"nothing after the mark", "a >", "a", ""},
    {"only spaces after the mark", "a >   ", "a", ""},
    {"the mark alone", ">", "", ""},
    {"only spaces and the mark", "   >", "", ""},
    {"nothing before the mark", "> out.txt", "", "out.txt"},
    {"quit with a file", "quit > f", "quit", "f"},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

class SplitRedirection : public ::testing::TestWithParam<Case> {};

TEST_P(SplitRedirection, FirstMarkSplitsAndOnlySpacesAreTrimmed) {
    const Case& c = GetParam();
    const client::Redirection r = client::split_redirection(c.line);
    EXPECT_EQ(r.command, c.command);
    EXPECT_EQ(r.destination, c.destination);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitRedirection, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

}  // namespace
