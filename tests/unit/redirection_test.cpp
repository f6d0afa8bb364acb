#include "client/redirection.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* label;
    std::string line;
    std::string command;
    std::string destination;
};

const Case cases[] = {
    {"no redirection", "help", "help", "stdout"},
    {"empty line", "", "", "stdout"},
    {"only spaces, no >", "   ", "   ", "stdout"},
    {"file", "help > out.txt", "help", "out.txt"},
    {"no spaces", "a>b", "a", "b"},
    {"console by name", "help >stdout", "help", "stdout"},
    {"first > splits", "a > b > c", "a", "b > c"},
    {"tab before > stays", "a\t> b", "a\t", "b"},
    {"tab after > stays", "a >\tb", "a", "\tb"},
    {"trailing spaces stay in the name", "a > b  ", "a", "b  "},
    {"leading spaces stay in the command", "  a > b", "  a", "b"},
    {"several spaces trimmed", "a    >    b", "a", "b"},
    {"nothing after >", "a >", "a", ""},
    {"only spaces after >", "a >   ", "a", ""},
    {"> alone", ">", "", ""},
    {"only spaces and >", "   >", "", ""},
    {"nothing before >", "> out.txt", "", "out.txt"},
    {"quit with a file", "quit > f", "quit", "f"},
};

TEST(SplitRedirection, FirstMarkSplitsAndOnlySpacesAreTrimmed) {
    for (const Case& c : cases) {
        client::Redirection r = client::split_redirection(c.line);
        EXPECT_EQ(r.command, c.command) << c.label;
        EXPECT_EQ(r.destination, c.destination) << c.label;
    }
}

}  // namespace
