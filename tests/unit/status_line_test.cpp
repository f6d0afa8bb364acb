#include "terminal/status_line.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

namespace {

using terminal::Status;
using terminal::StatusLine;
using Clock = StatusLine::Clock;
using std::chrono::milliseconds;

TEST(StatusLine, FiguresAreInBinaryUnitsAsTheDemoServerCountsThem) {
    EXPECT_EQ(terminal::amount_of(1023), "1023 B");
    EXPECT_EQ(terminal::amount_of(1024), "1.0 KiB");
    EXPECT_EQ(terminal::amount_of(40u << 20), "40.0 MiB");
    const Status file = terminal::file_status("dump.txt", 12'345'678, 2.0);
    EXPECT_EQ(file.name, "dump.txt");
    EXPECT_EQ(file.figures, "11.8 MiB, 5.9 MiB/s");
    EXPECT_EQ(terminal::file_status("d", 3'000'000'000, 1.5).figures, "2.8 GiB, 1.9 GiB/s");
    const Status skipping = terminal::skipping_status(1536);
    EXPECT_EQ(skipping.name, "Skipping the rest of the reply");
    EXPECT_EQ(skipping.figures, "1.5 KiB (Ctrl-C again quits)");
}

struct FitCase {
    const char* label;
    Status status;
    std::size_t width;
    std::string shown;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.label;
}

const Status long_name{"a-rather-long-file-name-for-the-test.txt", "12.3 MiB, 4.5 MiB/s"};
const FitCase fit_cases[] = {
    {"whole where it fits", {"out.txt", "1.0 MiB, 2.0 MiB/s"}, 40, "out.txt: 1.0 MiB, 2.0 MiB/s"},
    {"exactly as wide as the row",
     {"out.txt", "1.0 MiB, 2.0 MiB/s"},
     27,
     "out.txt: 1.0 MiB, 2.0 MiB/s"},
    {"the name's middle left out, the figures kept", long_name, 40,
     "a-rather...test.txt: 12.3 MiB, 4.5 MiB/s"},
    {"the figures alone where no name fits", long_name, 24, "12.3 MiB, 4.5 MiB/s"},
    {"the figures cut where even they do not fit", long_name, 8, "12.3 MiB"},
};

class StatusFitted : public ::testing::TestWithParam<FitCase> {};

TEST_P(StatusFitted, IntoTheRow) {
    EXPECT_EQ(terminal::fitted(GetParam().status, GetParam().width), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(StatusLine, StatusFitted, ::testing::ValuesIn(fit_cases),
                         testing_support::row_name<FitCase>);

// A terminal whose width and place the test sets: by default one written
// over with blanks, as the Windows console is.
struct FakeTerminal {
    int columns = 80;
    bool foreground = true;
    bool erases_below = false;
    std::string told;  // "+" when the line came to stand, "-" when it went
    bool taken_off = false;
    StatusLine::Terminal terminal() {
        return {[this] { return columns; }, [this] { return foreground; }, erases_below,
                [this](bool stands) { told += stands ? '+' : '-'; },
                [this] { return std::exchange(taken_off, false); }};
    }
};

// A status line on a FakeTerminal, the console it writes to, and the
// moment its clock starts.
class StatusLineOnAFakeTerminal : public ::testing::Test {
protected:
    // The line on the terminal as it is set now, quiet for `quiet`.
    StatusLine make_line(Clock::duration quiet = Clock::duration::zero()) {
        return StatusLine(console, at.terminal(), quiet, start);
    }

    std::ostringstream console;
    FakeTerminal at;
    const Clock::time_point start{};
};

StatusLine::Text file(std::uint64_t bytes) {
    return [bytes](double seconds) { return terminal::file_status("f", bytes, seconds); };
}

// Quiet for the first second, then at most five draws a second, each over
// the last; erased to leave the screen as it was.
TEST_F(StatusLineOnAFakeTerminal, DrawsAfterASecondAtMostFiveTimesASecondAndErases) {
    StatusLine line = make_line(std::chrono::seconds(1));
    line.update(file(100), start + milliseconds(999));
    EXPECT_EQ(console.str(), "");
    line.update(file(1024), start + milliseconds(1000));
    EXPECT_EQ(console.str(), "\rf: 1.0 KiB, 1.0 KiB/s");
    line.update(file(2048), start + milliseconds(1100));
    EXPECT_EQ(console.str(), "\rf: 1.0 KiB, 1.0 KiB/s") << "drawn again too soon";
    line.update(file(50), start + milliseconds(1250));
    EXPECT_EQ(console.str(), "\rf: 1.0 KiB, 1.0 KiB/s\rf: 50 B, 40 B/s      ")
        << "a shorter text covers the longer one";
    line.erase();
    EXPECT_EQ(console.str().substr(console.str().size() - 23), "\r" + std::string(21, ' ') + "\r");
    const std::string after_erase = console.str();
    line.erase();
    EXPECT_EQ(console.str(), after_erase) << "nothing stands, nothing to erase";
}

// The width is asked at each draw: a resize during the reply is taken at
// the next one, and the row never wraps.
TEST_F(StatusLineOnAFakeTerminal, FitsTheTerminalAsItIsAtEachDraw) {
    StatusLine line = make_line();
    line.update([](double) { return Status{std::string(30, 'n'), "1 B"}; }, start);
    EXPECT_EQ(console.str(), "\r" + std::string(30, 'n') + ": 1 B");
    at.columns = 20;
    console.str("");
    line.update(
        [](double) {
            return Status{std::string(30, 'n'), "1 B"};
        },
        start + milliseconds(200));
    EXPECT_EQ(console.str(), "\rnnnnnn...nnnnn: 1 B") << "19 cells, the last column left free";
    console.str("");
    line.erase();
    EXPECT_EQ(console.str(), "\r" + std::string(19, ' ') + "\r") << "no wider than the row";
}

TEST_F(StatusLineOnAFakeTerminal, DrawsNothingInTheBackground) {
    StatusLine line = make_line();
    line.update(file(1), start);
    at.foreground = false;
    const std::string drawn = console.str();
    line.update(file(2), start + milliseconds(500));
    line.erase();
    EXPECT_EQ(console.str(), drawn) << "the row is the shell's now";
    at.foreground = true;
    line.update(file(3), start + milliseconds(1000));
    EXPECT_EQ(console.str(), drawn + "\rf: 3 B, 3 B/s") << "drawn again in the foreground";
}

// Where VT sequences are taken, the cursor stays at the line's start and
// the line goes with all below it: the rows that a terminal which rewraps
// at a resize made of it go too. Its coming and going are told once each.
TEST_F(StatusLineOnAFakeTerminal, AtATerminalLeavesTheCursorAtItsStartAndErasesAllBelow) {
    at.erases_below = true;
    StatusLine line = make_line();
    line.update(file(1024), start);
    EXPECT_EQ(console.str(), "\r\x1b[Jf: 1.0 KiB, 0 B/s\r");
    console.str("");
    line.update(file(50), start + milliseconds(250));
    EXPECT_EQ(console.str(), "\r\x1b[Jf: 50 B, 200 B/s\r") << "nothing to cover: it was erased";
    console.str("");
    line.erase();
    EXPECT_EQ(console.str(), "\r\x1b[J");
    EXPECT_EQ(at.told, "+-");
}

// A line that something else took off the screen (a stop) is drawn anew at
// once, with the text it had, and told to stand again; nothing of it is
// left to erase until then.
TEST_F(StatusLineOnAFakeTerminal, TakenOffTheScreenItComesBackAtOnce) {
    at.erases_below = true;
    StatusLine line = make_line();
    line.update(file(3), start);
    at.taken_off = true;
    console.str("");
    line.redraw_if_taken_off(start + milliseconds(10));
    EXPECT_EQ(console.str(), "\r\x1b[Jf: 3 B, 300 B/s\r") << "not held back by the rate";
    EXPECT_EQ(at.told, "++");
    line.redraw_if_taken_off(start + milliseconds(20));
    EXPECT_EQ(console.str(), "\r\x1b[Jf: 3 B, 300 B/s\r") << "drawn once";
    at.taken_off = true;
    console.str("");
    line.erase();
    EXPECT_EQ(console.str(), "") << "nothing stands";
    EXPECT_EQ(at.told, "++");
    line.redraw_if_taken_off(start + milliseconds(30));
    EXPECT_EQ(console.str(), "") << "an erased line does not come back";
}

}  // namespace
