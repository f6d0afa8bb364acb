#include "client/reply_relay.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A chunk whose text is empty: its first byte is a NUL.
const std::string nul_first("\0rest", 5);

struct Case {
    const char* label;
    std::vector<std::string> chunks;
    int ends_at;          // index of the chunk that ends the reply, -1 for none
    std::string console;  // what the console shows when it is the destination
    std::string file;     // what a file destination gets...
    std::string prompt;   // ...while the console shows only this
};

const Case cases[] = {
    {"Ok alone", {"Ok"}, 0, "Ok> ", "", "Ok> "},
    {"text then Ok", {"a\nb\nOk"}, 0, "a\nb\nOk> ", "a\nb\n", "Ok> "},
    {"several chunks", {"one\n", "two\n", "Ok"}, 2, "one\ntwo\nOk> ", "one\ntwo\n", "Ok> "},
    {"Ok ends mid-reply", {"firstOk", "rest"}, 0, "firstOk> ", "first", "Ok> "},
    {"lower-case ok does not end", {"ok", "Ok"}, 1, "okOk> ", "ok", "Ok> "},
    {"Syntax error", {"Syntax error"}, 0, "Syntax error\nOk> ", "Syntax error", "\nOk> "},
    {"Syntax error after text",
     {"a", "Syntax error"},
     1,
     "aSyntax error\nOk> ",
     "aSyntax error",
     "\nOk> "},
    {"Syntax error with more",
     {"Syntax error!", "Ok"},
     1,
     "Syntax error!Ok> ",
     "Syntax error!",
     "Ok> "},
    {"Syntax error in pieces",
     {"Syn", "tax", " error"},
     2,
     "Syntax error\nOk> ",
     "Syntax error",
     "\nOk> "},
    {"Syntax error pieces then more",
     {"Syntax", " errors", "Ok"},
     2,
     "Syntax errorsOk> ",
     "Syntax errors",
     "Ok> "},
    {"Ok cut between receives", {"abcO", "k"}, 1, "abcOk> ", "abc", "Ok> "},
    {"O alone then k", {"O", "k"}, 1, "Ok> ", "", "Ok> "},
    {"O then more text", {"xO", "kz", "Ok"}, 2, "xOkzOk> ", "xOkz", "Ok> "},
    {"O then O then k", {"xO", "O", "k"}, 2, "xOOk> ", "xO", "Ok> "},
    {"O then Ok", {"xO", "Ok"}, 1, "xOOk> ", "xO", "Ok> "},
    {"k without O", {"x", "k"}, -1, "xk", "xk", ""},
    {"a chunk that begins with NUL changes nothing",
     {"xO", nul_first, "k"},
     2,
     "xOk> ",
     "x",
     "Ok> "},
    {"chunks that begin with NUL in Syntax error",
     {"Syntax", nul_first, " error"},
     2,
     "Syntax error\nOk> ",
     "Syntax error",
     "\nOk> "},
};

// One chunk as a run of its own, as a receive that brought only it hands
// it out: with the spare byte before it that every run has.
void take(client::ReplyRelay& relay, const std::string& chunk) {
    std::string run = " " + chunk;
    relay.take_run(&run[1], chunk.size());
}

// Feeds the chunks until the relay says the reply has ended.
int feed(client::ReplyRelay& relay, const std::vector<std::string>& chunks) {
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        take(relay, chunks[i]);
        if (relay.finished())
            return static_cast<int>(i);
    }
    return -1;
}

std::string prompt_of(const client::ReplyRelay& relay) {
    return std::string(relay.prompt());
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

class ReplyRelayChunks : public ::testing::TestWithParam<Case> {};

TEST_P(ReplyRelayChunks, ToTheConsole) {
    const Case& c = GetParam();
    std::ostringstream console;
    client::ReplyRelay relay(console, client::DestinationKind::console);
    EXPECT_EQ(feed(relay, c.chunks), c.ends_at);
    EXPECT_EQ(console.str() + prompt_of(relay), c.console);
}

TEST_P(ReplyRelayChunks, ToAFile) {
    const Case& c = GetParam();
    std::ostringstream file;
    client::ReplyRelay relay(file, client::DestinationKind::file);
    EXPECT_EQ(feed(relay, c.chunks), c.ends_at);
    EXPECT_EQ(file.str(), c.file);
    EXPECT_EQ(prompt_of(relay), c.prompt);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplyRelayChunks, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

TEST(ReplyRelay, AbandonedReplyKeepsAHeldO) {
    std::ostringstream file;
    client::ReplyRelay relay(file, client::DestinationKind::file);
    take(relay, "partO");
    relay.abandon();
    EXPECT_EQ(file.str(), "partO");
    EXPECT_FALSE(relay.finished());
}

// The console shows a last "O" while the next chunk is awaited; a file
// gets it only once the next chunk shows it is not the closing "Ok".
TEST(ReplyRelay, ConsoleShowsAnOAtOnceAFileHoldsItBack) {
    std::ostringstream console, file;
    client::ReplyRelay to_console(console, client::DestinationKind::console);
    client::ReplyRelay to_file(file, client::DestinationKind::file);
    take(to_console, "status: GO");
    take(to_file, "status: GO");
    EXPECT_EQ(console.str(), "status: GO");
    EXPECT_EQ(file.str(), "status: G");

    take(to_console, "k");
    take(to_file, "k");
    EXPECT_EQ(to_console.prompt(), "k> ");
    EXPECT_EQ(to_file.prompt(), "Ok> ");
    EXPECT_EQ(console.str(), "status: GO");
    EXPECT_EQ(file.str(), "status: G");
}

}  // namespace
