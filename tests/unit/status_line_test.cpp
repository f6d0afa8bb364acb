#include "client/terminal/status_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using client::StatusLine;
using Clock = StatusLine::Clock;
using std::chrono::milliseconds;

TEST(StatusLine, TextNamesTheFileTheBytesAndTheRate) {
    EXPECT_EQ(client::status_text("dump.txt", 999, 1.0), "dump.txt: 999 B, 999 B/s");
    EXPECT_EQ(client::status_text("dump.txt", 12'345'678, 2.0), "dump.txt: 12.3 MB, 6.2 MB/s");
    EXPECT_EQ(client::status_text("d", 3'000'000'000, 1.5), "d: 3.0 GB, 2.0 GB/s");
}

// Quiet for the first second, then at most five draws a second, each over
// the last; erased to leave the screen as it was.
TEST(StatusLine, DrawsAfterASecondAtMostFiveTimesASecondAndErases) {
    std::ostringstream console;
    const Clock::time_point start{};
    StatusLine line(console, "f", 80, start);
    line.update(100, start + milliseconds(999));
    EXPECT_EQ(console.str(), "");
    line.update(1000, start + milliseconds(1000));
    EXPECT_EQ(console.str(), "\rf: 1.0 kB, 1.0 kB/s");
    line.update(2000, start + milliseconds(1100));
    EXPECT_EQ(console.str(), "\rf: 1.0 kB, 1.0 kB/s") << "drawn again too soon";
    line.update(50, start + milliseconds(1250));
    EXPECT_EQ(console.str(), "\rf: 1.0 kB, 1.0 kB/s\rf: 50 B, 40 B/s    ")
        << "a shorter text covers the longer one";
    line.erase();
    EXPECT_EQ(console.str().substr(console.str().size() - 21), "\r" + std::string(19, ' ') + "\r");
    const std::string after_erase = console.str();
    line.erase();
    EXPECT_EQ(console.str(), after_erase) << "nothing stands, nothing to erase";
}

TEST(StatusLine, NeverWiderThanTheTerminal) {
    std::ostringstream console;
    StatusLine line(console, std::string(200, 'n'), 40, Clock::time_point{});
    line.update(1, Clock::time_point{} + milliseconds(2000));
    EXPECT_EQ(console.str(), "\r" + std::string(39, 'n'));
}

}  // namespace
