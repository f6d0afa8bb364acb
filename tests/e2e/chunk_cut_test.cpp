// Replies cut into chunks exactly as receives of 500 bytes would cut them,
// whatever the client's own receives take at once: replies queued whole
// before the command that reads them (an "Ok" or a NUL at or across each
// receive size, to the console and into a file), and bytes of the next
// reply that come with the end of the last.
#include "support/client_process.h"
#include "support/conversation.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;

const std::vector<std::string> no_faults;

std::string repeated(std::size_t count, char c) {
    return std::string(count, c);
}

// A reply queued whole, then read by the command "a" (into `file` when
// named), then the command "b", whose reply was queued behind it or comes
// once "b" arrives.
struct Row {
    const char* label;
    std::string queued;          // before "a" is typed
    std::string reply_b;         // sent once "b" arrives; empty: queued already
    std::string shown;           // the console after the hint lines
    std::string file = {};       // for "a > out": what the file holds
    const char* into = nullptr;  // the destination of "a" other than the console
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.label;
}

const std::string x16382 = repeated(16382, 'x'), y98 = repeated(98, 'y');
const std::string nul(1, '\0');

const Row rows[] = {
    {"an Ok at 16384 is inside a chunk", x16382 + "Ok" + y98 + "Ok", "reply-b Ok",
     "Ok> " + x16382 + "Ok" + y98 + "Ok> reply-b Ok> \n"},
    {"an Ok at 16384 inside a chunk, into a file", x16382 + "Ok" + y98 + "Ok", "reply-b Ok",
     "Ok> Ok> reply-b Ok> \n", x16382 + "Ok" + y98, "out"},
    {"an Ok at 16000 ends a chunk and the reply", repeated(15998, 'x') + "Ok" + "reply-b Ok", "",
     "Ok> " + repeated(15998, 'x') + "Ok> reply-b Ok> \n"},
    {"a NUL chunk across 16000",
     repeated(16000, 'a') + nul + repeated(499, 'b') + repeated(100, 'c') + "Ok", "next Ok",
     "Ok> " + repeated(16000, 'a') + repeated(100, 'c') + "Ok> next Ok> \n"},
    {"a NUL chunk across 16384",
     repeated(16300, 'a') + nul + repeated(199, 'b') + repeated(100, 'c') + "Ok", "next Ok",
     "Ok> " + repeated(16300, 'a') + repeated(100, 'c') + "Ok> next Ok> \n"},
    {"a NUL chunk across 16000, into a file",
     repeated(16000, 'a') + nul + repeated(499, 'b') + repeated(100, 'c') + "Ok", "next Ok",
     "Ok> Ok> next Ok> \n", repeated(16000, 'a') + repeated(100, 'c'), "out"},
};

class QueuedWhole : public ::testing::TestWithParam<Row> {};

TEST_P(QueuedWhole, IsCutAs500ByteReceivesCutIt) {
    const Row& row = GetParam();
    TempDir dir;
    const std::string a = row.into ? std::string("a > ") + row.into : "a";
    std::vector<Step> script{Queue(row.queued), Input(a + "\n"), Expect("a"), Input("b\n"),
                             Expect("b")};
    if (!row.reply_b.empty())
        script.push_back(Send(row.reply_b));
    script.push_back(EndInput());
    const Outcome run = converse("", script, in_directory(dir.path()));
    EXPECT_EQ(run.faults, no_faults);
    EXPECT_EQ(run.queued, row.queued.size());
    EXPECT_EQ(run.output, client_text(hints + row.shown));
    if (row.into) {
        EXPECT_EQ(dir.read(row.into), row.file);
    }
    EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, QueuedWhole, ::testing::ValuesIn(rows), row_name<Row>);

// Once a large reply has grown the connection's window, more than a
// receive into a file takes can wait at once. The window grows as fast as
// the client reads: the large reply goes into a regular file, which the
// client reads in its largest receives. A reply with its "Ok" at a
// 500-byte chunk's end past that point, and the next reply's start
// behind it, ends at that "Ok".
TEST(QueuedWhole, AReplyLargerThanAFileReceiveEndsAtItsChunk) {
    TempDir dir;
    const std::string big = repeated(1049000 - 2, 'z') + "Ok";
    const Outcome run = converse(
        "",
        {Input("grow > grown.txt\n"), Expect("grow"), SendRepeated(repeated(65536, 'g'), 512),
         Send("Ok"), Sync("Ok> Ok> "), Queue(big + "reply-b Ok"), Input("a > out\nb\n"),
         Expect("a"), Expect("b"), EndInput()},
        in_directory(dir.path()));
    EXPECT_EQ(run.faults, no_faults);
    // The window grows only as fast as the client reads; a busy machine may
    // leave it smaller, and then the reply was not queued whole.
    if (run.queued <= std::size_t{1} << 20)
        GTEST_SKIP() << "the connection's window did not grow past a receive into a file";
    EXPECT_EQ(run.output, client_text(hints + "Ok> Ok> Ok> reply-b Ok> \n"));
    EXPECT_EQ(dir.read("out"), big.substr(0, big.size() - 2));
    EXPECT_EQ(run.status, 0);
}

// A reply that fills its last chunk comes with 300 bytes of the next one;
// the rest comes while the client stands at the prompt. A 500-byte receive
// would have left the 300 waiting, so the next reply's chunks lie at
// multiples of 500 from its own start: its first chunk is 500 bytes, and
// the "Ok" 300 bytes in is text.
TEST(BytesPastAReplysEnd, BeginTheNextReplyAndItsChunks) {
    for (const bool into_file : {false, true}) {
        SCOPED_TRACE(into_file ? "the first reply into a file" : "to the console");
        TempDir dir;
        const std::string first = repeated(498, 'f') + "Ok";
        const std::string next = repeated(298, 'n') + "Ok" + repeated(398, 'm') + "Ok";
        const Outcome run =
            converse("",
                     {Input(into_file ? "a > out\n" : "a\n"), Expect("a"),
                      Send(first + next.substr(0, 300)), Sync(into_file ? "Ok> Ok> " : "fOk> "),
                      Send(next.substr(300)), Input("b\n"), Expect("b"), EndInput()},
                     in_directory(dir.path()));
        EXPECT_EQ(run.faults, no_faults);
        const std::string shown_first = into_file ? "Ok> " : repeated(498, 'f') + "Ok> ";
        EXPECT_EQ(run.output, client_text(hints + "Ok> " + shown_first + next + "> \n"));
        if (into_file) {
            EXPECT_EQ(dir.read("out"), repeated(498, 'f'));
        }
    }
}

}  // namespace
