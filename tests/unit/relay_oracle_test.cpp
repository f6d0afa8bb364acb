// The read-ahead and the relay against the 500-byte oracle (see
// support/relay_oracle.h): named cases for each rule and for each receive
// size the client uses, then random streams.
#include "support/relay_oracle.h"
#include "client/receive_size.h"
#include "support/row_names.h"
#include "terminal/reply_interrupt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using client::DestinationKind;
using testing_support::Delivery;
using testing_support::oracle;
using testing_support::Relayed;
using testing_support::Script;
using testing_support::through_the_client;

// The receive sizes the client uses: at a terminal and into a pipe, into
// the null device, into a regular file.
const std::size_t console_size = client::receive_size_for(os::OutputKind::terminal);
const std::size_t file_size = client::receive_size_for(os::OutputKind::regular_file);

std::vector<std::size_t> receive_sizes() {
    std::vector<std::size_t> sizes;
    for (os::OutputKind output :
         {os::OutputKind::regular_file, os::OutputKind::pipe, os::OutputKind::character_device,
          os::OutputKind::terminal, os::OutputKind::other}) {
        const std::size_t size = client::receive_size_for(output);
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end())
            sizes.push_back(size);
    }
    return sizes;
}

std::string nul(std::size_t count = 1) {
    return std::string(count, '\0');
}

// `stream` in deliveries of these sizes, each arriving once the client
// waits; the last takes the rest. None: one delivery.
Script arriving(const std::string& stream, const std::vector<std::size_t>& sizes = {}) {
    Script script;
    std::size_t at = 0;
    for (std::size_t size : sizes) {
        script.push_back({stream.substr(at, size)});
        at += size;
    }
    if (at < stream.size())
        script.push_back({stream.substr(at)});
    return script;
}

// The same, then `later` arriving once the client stands at the prompt.
Script then_at_prompt(Script script, const std::string& later) {
    script.push_back({later, true});
    return script;
}

struct Case {
    const char* label;
    Script script;
};

const std::string a498(498, 'a');

// The cases of the faults a hand-made cut once had.
const Script ok_at_16384 = then_at_prompt(
    arriving(std::string(16382, 'x') + "Ok" + std::string(98, 'y') + "Ok"), "reply-b Ok");
const Script nul_chunk_at_16000 = arriving(std::string(16000, 'a') + nul() + std::string(499, 'b') +
                                           std::string(100, 'c') + "Ok");
const Script next_reply_started = then_at_prompt(
    arriving(a498 + "Ok" + std::string(298, 'n') + "Ok"), std::string(398, 'm') + "Ok");

const Case cases[] = {
    {"Ok alone", arriving("Ok")},
    {"Ok at a chunk's end", arriving(a498 + "Ok" + "next" + "Ok")},
    {"Ok across a chunk boundary is text", arriving(std::string(499, 'a') + "Ok" + a498 + "Ok")},
    {"Ok across a receive, into two chunks", arriving("abcOkrest Ok", {4, 1})},
    {"O held across a receive, then text", arriving("abcOxyz Ok", {4})},
    {"O at a run's end, then a chunk of NUL first", arriving("abcO" + nul() + "zzkOk", {4, 3, 1})},
    {"O then O then k", arriving("xOOk", {2, 1})},
    {"O ends a full chunk, k the next", arriving(std::string(999, 'a') + "Ok")},
    {"O ends a full chunk, text the next", arriving(std::string(999, 'a') + "Okk" + a498 + "Ok")},
    {"NUL cuts a chunk's text", arriving("ab" + nul() + std::string(600, 'c') + "Ok")},
    {"NUL right before Ok hides it", arriving(std::string(10, 'd') + nul() + "Okmore Ok", {13})},
    {"text cut by NUL ends with Ok", arriving("xyOk" + nul() + "zzzzOk")},
    {"NULs in every chunk", arriving([] {
         std::string s;
         for (int i = 0; i < 9; ++i)
             s += std::string(100 + i, 'e') + nul(3) + std::string(397 - i, 'f');
         return s + "Ok";
     }())},
    {"Syntax error whole", arriving("Syntax errorOk", {12})},
    {"Syntax error in pieces", arriving("Syntax errorOk", {3, 4, 5})},
    {"Syntax error with more is text", arriving("Syntax errorsOk", {6, 7})},
    {"Syntax error after NUL-first chunk", arriving(nul() + "Syntax error", {1})},
    {"Syntax error as a later chunk", arriving("abcSyntax error", {3})},
    {"Syntax error as a chunk cut by NUL",
     arriving(std::string(500, 'g') + "Syntax error" + nul() + "h")},
    {"several replies in one receive", arriving("one Oktwo OkSyntax error", {6, 6})},
    {"reply cut off with a held O", arriving("partO")},
    {"reply cut off mid-run", arriving(std::string(1700, 'i'), {1000})},
    // A full receive with more waiting ends where a chunk ends.
    {"Ok at 16384 queued whole, the next reply at the prompt", ok_at_16384},
    {"Ok ending at the console receive size",
     arriving(std::string(console_size - 2, 'x') + "Ok" + "next Ok")},
    {"NUL chunk straddling the console receive size", nul_chunk_at_16000},
    {"NUL chunk straddling 16384", arriving(std::string(16300, 'a') + nul() +
                                            std::string(199, 'b') + std::string(100, 'c') + "Ok")},
    {"Ok ending at the file receive size",
     arriving(std::string(file_size - 2, 'z') + "Ok" + "next Ok")},
    {"Ok past 1 MiB with the next reply behind it",
     arriving(std::string(1049000 - 2, 'z') + "Ok" + "next Ok")},
    // Bytes past a reply's end are the next reply's start, and its chunks
    // lie at multiples of 500 from there.
    {"the next reply's start with the last one's end, its rest at the prompt", next_reply_started},
    {"a NUL in the next reply's first chunk, its rest at the prompt",
     then_at_prompt(arriving(a498 + "Ok" + "abc" + nul() + "def"), std::string(600, 'g') + "Ok")},
    {"nothing more at the prompt: the held start is a chunk",
     arriving(a498 + "Ok" + "shortOk" + std::string(500, 'h') + "Ok", {507})},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

class ReadAheadAndRelay : public ::testing::TestWithParam<Case> {};

TEST_P(ReadAheadAndRelay, ShowWhat500ByteReceivesShow) {
    for (DestinationKind kind : {DestinationKind::console, DestinationKind::file}) {
        const Relayed expected = oracle(GetParam().script, kind);
        for (std::size_t size : receive_sizes()) {
            SCOPED_TRACE((kind == DestinationKind::file ? "file, " : "console, ") +
                         std::to_string(size));
            const Relayed got = through_the_client(GetParam().script, kind, size);
            EXPECT_EQ(got.shown, expected.shown);
            EXPECT_EQ(got.files, expected.files);
            EXPECT_EQ(got.cut_off, expected.cut_off);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadAheadAndRelay, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

// The oracle is only as good as its own reading of the rules: these say
// what it gives where the cut matters most.
TEST(Oracle, CutsAtMultiplesOf500FromWhatWaits) {
    const Relayed queued = oracle(ok_at_16384, DestinationKind::console);
    ASSERT_EQ(queued.shown.size(), 2u);
    EXPECT_EQ(queued.shown[0], std::string(16382, 'x') + "Ok" + std::string(98, 'y') + "Ok> ");
    EXPECT_EQ(queued.shown[1], "reply-b Ok> ");

    const Relayed straddled = oracle(nul_chunk_at_16000, DestinationKind::file);
    EXPECT_EQ(straddled.files,
              std::vector<std::string>{std::string(16000, 'a') + std::string(100, 'c')});

    const Relayed next = oracle(next_reply_started, DestinationKind::file);
    EXPECT_EQ(next.files, (std::vector<std::string>{
                              a498, std::string(298, 'n') + "Ok" + std::string(398, 'm')}));
}

TEST(Oracle, ReadsTheReplyRulesAsTheConversationHasThem) {
    const Relayed split = oracle(arriving("abcOk", {4}), DestinationKind::console);
    EXPECT_EQ(split.shown, std::vector<std::string>{"abcOk> "});
    const Relayed syntax = oracle(arriving("Syntax error", {3, 4}), DestinationKind::file);
    EXPECT_EQ(syntax.files, std::vector<std::string>{"Syntax error"});
    EXPECT_EQ(syntax.shown, std::vector<std::string>{"\nOk> "});
    const Relayed lower = oracle(arriving("okSyntax errors"), DestinationKind::console);
    EXPECT_EQ(lower.cut_off, "okSyntax errors");
}

// Streams built of the pieces the rules turn on, and of runs that end at
// or near a chunk's or a receive's end, in deliveries that a receive may
// take whole, in part or with more behind them, some arriving only once
// the client stands at the prompt.
class RandomScripts {
public:
    RandomScripts(unsigned seed, std::size_t receive) : random_(seed), receive_(receive) {}

    Script next() {
        Script script;
        std::string delivery;
        for (int count = 1 + below(24); count > 0; --count) {
            delivery += piece();
            const unsigned cut = below(8);
            if (cut < 3) {
                deliver(script, delivery);
            } else if (cut == 3 && delivery.size() > 1) {
                const std::size_t part = 1 + below(delivery.size() - 1);
                std::string rest = delivery.substr(part);
                delivery.resize(part);
                deliver(script, delivery);
                delivery = std::move(rest);
            }
        }
        if (!delivery.empty())
            deliver(script, delivery);
        return script;
    }

private:
    unsigned below(std::size_t n) { return static_cast<unsigned>(random_() % n); }

    std::string piece() {
        static const std::string pieces[] = {"Ok",           "O",      "k",      nul(),
                                             "Syntax error", "Syntax", " error", "Syn",
                                             "tax error",    "\n",     "x",      "abc Ok"};
        const char fill = "pqO"[below(3)];
        switch (below(12)) {
            case 0:
                return std::string(below(1200), fill);
            case 1:
                return std::string(500 * (1 + below(3)) - below(4), fill);
            case 2:
                return std::string(receive_ - below(4), fill);
            default:
                return pieces[below(std::size(pieces))];
        }
    }

    void deliver(Script& script, std::string& bytes) {
        script.push_back({std::move(bytes), below(4) == 0});
        bytes.clear();
    }

    std::mt19937 random_;
    std::size_t receive_;
};

void expect_random_scripts_agree(DestinationKind kind, std::size_t receive, int count) {
    RandomScripts scripts(29, receive);
    for (int i = 0; i < count; ++i) {
        const Script script = scripts.next();
        const Relayed expected = oracle(script, kind);
        ASSERT_TRUE(through_the_client(script, kind, receive) == expected) << "script " << i;
    }
}

TEST(ReadAheadAndRelay, RandomScriptsToTheConsoleShowWhat500ByteReceivesShow) {
    expect_random_scripts_agree(DestinationKind::console, console_size, 20000);
}

TEST(ReadAheadAndRelay, RandomScriptsIntoAFileGetWhat500ByteReceivesGet) {
    expect_random_scripts_agree(DestinationKind::file, file_size, 400);
}

// Each receive size the client uses, both ways: what differs is only
// where a full receive ends.
TEST(ReadAheadAndRelay, RandomScriptsAtEveryReceiveSizeGetWhat500ByteReceivesGet) {
    for (std::size_t size : receive_sizes()) {
        SCOPED_TRACE(size);
        expect_random_scripts_agree(DestinationKind::console, size, 1000);
        expect_random_scripts_agree(DestinationKind::file, size, 200);
    }
}

// Ctrl-C as the script presses it, told to the loop as the client's
// interrupt tells it.
class ScriptedCtrlC : public terminal::ReplyInterrupt {
public:
    ScriptedCtrlC(const net::WakeUp& wake_up, testing_support::ScriptedServer& server)
        : ReplyInterrupt(wake_up), server_(server) {}
    bool noted() override { return server_.take_ctrl_c(); }

private:
    testing_support::ScriptedServer& server_;
};

// After a Ctrl-C the rest of a reply is read with the relay's state as it
// stood: every reply ends exactly where it would have, and the one that
// skips wrote the start of its text and counted the rest.
TEST(ReadAheadAndRelay, ASkippedReplyEndsWhereItWouldHaveEnded) {
    RandomScripts scripts(26, console_size);
    std::mt19937 random(26);
    const net::WakeUp unused;  // the scripted server's wait watches nothing
    for (int i = 0; i < 3000; ++i) {
        const Script script = scripts.next();
        for (DestinationKind kind : {DestinationKind::console, DestinationKind::file}) {
            const Relayed shown = oracle(script, kind);
            testing_support::Arrivals arrivals(script);
            testing_support::ScriptedServer server(arrivals);
            ScriptedCtrlC ctrl_c(unused, server);
            const client::ReplyInterrupts interrupts{ctrl_c, nullptr};
            net::ReadAhead bytes;
            bytes.set_receive_size(console_size);
            const std::size_t press_at = random() % 4;
            for (std::size_t reply = 0; reply < shown.shown.size(); ++reply) {
                std::ostringstream out, screen;
                client::ReplyRelay relay(out, kind);
                server.press_ctrl_c_at(press_at);
                const client::ReplyEnd end =
                    client::relay_reply(server, bytes, relay, screen, &interrupts);
                ASSERT_EQ(end.how, client::ReplyEnd::How::ended)
                    << "script " << i << ", reply " << reply;
                const std::string whole =
                    kind == DestinationKind::file
                        ? shown.files[reply]
                        : shown.shown[reply].substr(0,
                                                    shown.shown[reply].size() - end.prompt.size());
                // The prompt is the oracle's too: all of it on a file's
                // console, the end of what the console shows otherwise.
                const std::string& console = shown.shown[reply];
                if (kind == DestinationKind::file) {
                    ASSERT_EQ(end.prompt, console) << "script " << i;
                } else {
                    ASSERT_EQ(console.compare(whole.size(), std::string::npos, end.prompt), 0)
                        << "script " << i;
                }
                ASSERT_EQ(whole.compare(0, out.str().size(), out.str()), 0) << "script " << i;
                ASSERT_EQ(out.str().size() + relay.skipped(), whole.size()) << "script " << i;
                arrivals.client_at_prompt();
            }
        }
    }
}

// Ctrl-C at every wait from the second on.
class CtrlCFromTheSecondWait : public terminal::ReplyInterrupt {
public:
    using ReplyInterrupt::ReplyInterrupt;
    bool noted() override { return ++asked_ > 1; }

private:
    int asked_ = 0;
};

// A second Ctrl-C while the rest is skipped ends the relay, and the loop
// says so; what the reply brought before the first is written, and what
// was held back is counted as skipped.
TEST(ReadAheadAndRelay, ASecondCtrlCEndsTheRelay) {
    const Script script = arriving("abcO" + std::string(600, 'x'), {4});
    testing_support::Arrivals arrivals(script);
    testing_support::ScriptedServer server(arrivals);
    const net::WakeUp unused;
    CtrlCFromTheSecondWait ctrl_c(unused);
    const client::ReplyInterrupts interrupts{ctrl_c, nullptr};
    net::ReadAhead bytes;
    std::ostringstream out, screen;
    client::ReplyRelay relay(out, DestinationKind::file);
    const client::ReplyEnd end = client::relay_reply(server, bytes, relay, screen, &interrupts);
    EXPECT_EQ(end.how, client::ReplyEnd::How::interrupted);
    EXPECT_FALSE(end.cause);
    EXPECT_EQ(out.str(), "abc");
    EXPECT_EQ(relay.skipped(), 1u);
}

}  // namespace
