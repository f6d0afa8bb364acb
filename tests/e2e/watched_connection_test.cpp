// The connection while the user sits at the prompt: a server that goes
// away is told at once, as during a command, and bytes that come wait for
// the next reply without keeping the client busy.
#include "support/conversation.h"
#include "support/file_text.h"
#include "support/process_usage.h"
#include "support/row_names.h"
#include "support/terminal.h"
#include "support/terminal_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

using namespace testing_support;
using namespace keys;

// How the server goes, and what the screen shows of it below the line
// being typed: the lines of a connection lost during a command.
struct GoneRow {
    const char* label;
    bool reset;
    std::string shown;  // "%" for the port
};

void PrintTo(const GoneRow& row, std::ostream* out) {
    *out << row.label;
}

const std::string lost_lines = "Exception!\nException was caught:Could not read from socket.\n";

const GoneRow gone_rows[] = {
    {"a close", false,
     lost_lines + "console-client: the server at 127.0.0.1:% closed the connection\n"},
    {"a reset", true,
     "status == -1  errno == " + std::to_string(ECONNRESET) + " in Socket::recv\n" + lost_lines +
         "console-client: the connection to 127.0.0.1:% broke (" + std::strerror(ECONNRESET) +
         ")\n"},
};

class AServerGoneAtThePrompt : public AtTheTerminal,
                               public ::testing::WithParamInterface<GoneRow> {};

// The line being typed stays as typed, nothing of it is sent, and the
// client ends with the status of a connection lost.
TEST_P(AServerGoneAtThePrompt, IsToldAtOnceAndTheClientEnds) {
    const GoneRow& row = GetParam();
    start();
    command("first" + enter, "first", "one\nOk");
    terminal_->type("half typed");
    ASSERT_TRUE(terminal_->wait_for("half typed")) << terminal_->screen();
    if (row.reset)
        server_->reset();
    else
        server_->close();
    EXPECT_EQ(terminal_->wait_exit(), 1) << terminal_->screen();
    std::string shown = row.shown;
    shown.replace(shown.find('%'), 1, std::to_string(listener_.port()));
    EXPECT_TRUE(ends_with(terminal_->shown(), "one\nOk> half typed\n" + shown))
        << terminal_->shown();
}

INSTANTIATE_TEST_SUITE_P(AtTheTerminal, AServerGoneAtThePrompt, ::testing::ValuesIn(gone_rows),
                         row_name<GoneRow>);

// A server gone before the prompt is drawn is told as soon as it is.
TEST_F(AtTheTerminal, AServerGoneWithItsReplyIsToldAtThePromptThatFollows) {
    start();
    terminal_->type("bye" + enter);
    EXPECT_EQ(server_->read_exact(3), "bye");
    server_->send("gone\nOk");
    server_->close();
    EXPECT_EQ(terminal_->wait_exit(), 1) << terminal_->screen();
    EXPECT_NE(terminal_->shown().find("gone\nOk>\n" + lost_lines), std::string::npos)
        << terminal_->shown();
}

// Bytes that come while the user sits at the prompt are the next reply's
// start, as the conversation has it; they wake the wait once, not again.
TEST_F(AtTheTerminal, BytesThatComeAtThePromptWaitForTheNextReply) {
    start();
    ASSERT_TRUE(terminal_->wait_for_editor());
    server_->send("early ");
    std::this_thread::sleep_for(Millis(100));  // the client has seen them
    const long before = cpu_ticks(terminal_->pid());
    std::this_thread::sleep_for(Millis(500));
    EXPECT_LT(cpu_ticks(terminal_->pid()) - before, sysconf(_SC_CLK_TCK) / 10)
        << "ticks used while the bytes waited half a second";
    terminal_->type("next" + enter);
    EXPECT_EQ(server_->read_exact(4), "next");
    server_->send("reply\nOk");
    EXPECT_TRUE(terminal_->wait_until_shown("Ok> next\nearly reply\nOk>\n")) << terminal_->shown();
    finish();
}

}  // namespace
