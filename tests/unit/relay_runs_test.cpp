// The run scan of the relay against its per-chunk path (see
// support/relay_runs.h): named cases for each rule, then random streams.
#include "support/relay_runs.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using client::DestinationKind;
using testing_support::per_chunk;
using testing_support::per_run;
using testing_support::Relayed;

std::string nul(std::size_t count = 1) {
    return std::string(count, '\0');
}

struct Case {
    const char* label;
    std::string stream;
    std::vector<std::size_t> receives;  // sizes, taken in turn; none: one receive
};

const std::string a498(498, 'a');
const Case cases[] = {
    {"Ok alone", "Ok", {}},
    {"Ok at a chunk's end", a498 + "Ok" + "next" + "Ok", {}},
    {"Ok across a chunk boundary is text", std::string(499, 'a') + "Ok" + a498 + "Ok", {}},
    {"Ok across a receive, into two chunks",
     "abcO"
     "k"
     "rest Ok",
     {4, 100}},
    {"O held across a receive, then text",
     "abcO"
     "xyz Ok",
     {4, 100}},
    {"O at a run's end, then a chunk of NUL first",
     "abcO" + nul() +
         "zz"
         "k"
         "Ok",
     {4, 3, 1, 2}},
    {"O then O then k",
     "xO"
     "O"
     "k",
     {2, 1, 1}},
    {"O ends a full chunk, k the next",
     std::string(999, 'a') + "O"
                             "k",
     {}},
    {"O ends a full chunk, text the next",
     std::string(999, 'a') +
         "O"
         "kk" +
         a498 + "Ok",
     {}},
    {"NUL cuts a chunk's text", "ab" + nul() + std::string(600, 'c') + "Ok", {}},
    {"NUL right before Ok hides it", std::string(10, 'd') + nul() + "Ok" + "more Ok", {13, 100}},
    {"text cut by NUL ends with Ok", "xyOk" + nul() + "zzzz" + "Ok", {}},
    {"NULs in every chunk",
     [] {
         std::string s;
         for (int i = 0; i < 9; ++i)
             s += std::string(100 + i, 'e') + nul(3) + std::string(397 - i, 'f');
         return s + "Ok";
     }(),
     {}},
    {"Syntax error whole",
     "Syntax error"
     "Ok",
     {12, 2}},
    {"Syntax error in pieces",
     "Syn"
     "tax "
     "error"
     "Ok",
     {3, 4, 5, 2}},
    {"Syntax error with more is text",
     "Syntax errors"
     "Ok",
     {6, 7, 2}},
    {"Syntax error after NUL-first chunk", nul() + "Syntax error", {1, 12}},
    {"Syntax error as a later chunk",
     "abc"
     "Syntax error",
     {3, 12}},
    {"Syntax error as a chunk cut by NUL",
     std::string(500, 'g') + "Syntax error" + nul() + "h",
     {}},
    {"several replies in one receive",
     "one Ok"
     "two Ok"
     "Syntax error",
     {6, 6, 100}},
    {"reply cut off with a held O", "partO", {}},
    {"reply cut off mid-run", std::string(1700, 'i'), {1000}},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

class RelayRuns : public ::testing::TestWithParam<Case> {};

TEST_P(RelayRuns, AreThePerChunkRelayByteForByte) {
    const Case& c = GetParam();
    for (DestinationKind kind : {DestinationKind::console, DestinationKind::file}) {
        SCOPED_TRACE(kind == DestinationKind::file ? "file" : "console");
        const Relayed chunks = per_chunk(c.stream, c.receives, kind);
        const Relayed run = per_run(c.stream, c.receives, kind);
        EXPECT_EQ(run.fault, "");
        EXPECT_EQ(run.texts, chunks.texts);
        EXPECT_EQ(run.prompts, chunks.prompts);
        EXPECT_EQ(run.cut_off, chunks.cut_off);
    }
}

std::string label_of(const ::testing::TestParamInfo<Case>& info) {
    return testing_support::test_name_of(info.param.label);
}

INSTANTIATE_TEST_SUITE_P(Cases, RelayRuns, ::testing::ValuesIn(cases), label_of);

// The comparison is only as good as the cases reach: these say what the
// run scan gives where it has most to get right (the per-chunk relay's own
// expectations are in reply_relay_test.cpp).
TEST(RelayRuns, HeldOAcrossAReceiveIsWrittenOnlyOnceItIsText) {
    const Relayed ended = per_run(
        "abcO"
        "k",
        {4, 1}, DestinationKind::file);
    EXPECT_EQ(ended.texts, std::vector<std::string>{"abc"});
    EXPECT_EQ(ended.prompts, std::vector<std::string>{"Ok> "});
    const Relayed text = per_run(
        "abcO"
        "xOk",
        {4, 3}, DestinationKind::file);
    EXPECT_EQ(text.texts, std::vector<std::string>{"abcOx"});
    const Relayed console = per_run(
        "abcO"
        "k",
        {4, 1}, DestinationKind::console);
    EXPECT_EQ(console.texts, std::vector<std::string>{"abcO"});
    EXPECT_EQ(console.prompts, std::vector<std::string>{"k> "});
}

TEST(RelayRuns, NulsCutEachChunkNotTheRun) {
    const std::string stream = "ab" + nul() + std::string(497, 'x') + "cd" + nul() + "yOk";
    const Relayed run = per_run(stream, {}, DestinationKind::file);
    EXPECT_EQ(run.texts, std::vector<std::string>{});
    EXPECT_EQ(run.cut_off, "abcd");
    // The rest of the second chunk, behind its NUL, hides the z's too.
    EXPECT_EQ(per_run(stream + std::string(494, 'z') + "tail Ok", {}, DestinationKind::file).texts,
              std::vector<std::string>{"abcdtail "});
}

// Streams built of the pieces the rules turn on, as a server might send
// them: each receive ends where a piece ends, or at a random byte, or
// takes in the next piece too.
struct Stream {
    std::string bytes;
    std::vector<std::size_t> receives;
};

std::string random_piece(std::mt19937& random) {
    const std::string pieces[] = {"Ok",           "O",      "k",      nul(),
                                  "Syntax error", "Syntax", " error", "Syn",
                                  "tax error",    "\n",     "x",      "abc Ok"};
    if (random() % 10 < 7)
        return pieces[random() % std::size(pieces)];
    return std::string(random() % 1200, "pqO"[random() % 3]);
}

Stream random_stream(std::mt19937& random) {
    Stream stream;
    std::size_t receive = 0;
    for (int count = 1 + static_cast<int>(random() % 24); count > 0; --count) {
        const std::string piece = random_piece(random);
        stream.bytes += piece;
        receive += piece.size();
        const unsigned cut = random() % 8;
        if (cut < 4 && receive > 0) {
            stream.receives.push_back(receive);
            receive = 0;
        } else if (cut == 4 && receive > 1) {
            const std::size_t part = 1 + random() % (receive - 1);
            stream.receives.push_back(part);
            receive -= part;
        }
    }
    if (receive > 0)
        stream.receives.push_back(receive);
    return stream;
}

TEST(RelayRuns, RandomStreamsAndCutsGiveThePerChunkRelay) {
    std::mt19937 random(22);
    for (int i = 0; i < 20000; ++i) {
        const Stream s = random_stream(random);
        for (DestinationKind kind : {DestinationKind::console, DestinationKind::file}) {
            const Relayed run = per_run(s.bytes, s.receives, kind);
            ASSERT_TRUE(run == per_chunk(s.bytes, s.receives, kind))
                << "case " << i << (kind == DestinationKind::file ? ", file" : ", console") << " "
                << run.fault;
        }
    }
}

// After a Ctrl-C the rest of a reply is read with the relay's state as it
// stood: the replies end exactly where they would have, the skipping one
// wrote the start of its text and counted the rest.
TEST(RelayRuns, ASkippedReplyEndsWhereItWouldHaveEnded) {
    std::mt19937 random(26);
    for (int i = 0; i < 5000; ++i) {
        const Stream s = random_stream(random);
        const std::size_t skip_from = random() % s.receives.size();
        for (DestinationKind kind : {DestinationKind::console, DestinationKind::file}) {
            const Relayed shown = per_run(s.bytes, s.receives, kind);
            const Relayed skipped = per_run(s.bytes, s.receives, kind, skip_from);
            ASSERT_EQ(skipped.prompts, shown.prompts) << "case " << i;
            for (std::size_t reply = 0; reply < shown.texts.size(); ++reply) {
                const std::string& text = skipped.texts[reply];
                ASSERT_EQ(shown.texts[reply].compare(0, text.size(), text), 0) << "case " << i;
                ASSERT_EQ(text.size() + skipped.skipped[reply], shown.texts[reply].size())
                    << "case " << i;
            }
        }
    }
}

}  // namespace
