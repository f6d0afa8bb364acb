// The prompt loop of the real client against a scripted server.
#include "support/conversation.h"
#include "support/client_process.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

// Each row gives a label, the input, the server's script, the output after the hints, and the exit
// status. A reply's own "Ok" serves as the next prompt's, so "Ok" shows as "Ok> ", while "Syntax
// error" is followed by a newline and a whole new prompt; the last newline comes at the end of
// input. Where a reply must arrive in pieces, a Sync stands between the sends, since TCP may
// otherwise hand both to one receive.
std::vector<Case> cases() {
    // 1202 bytes: receives of 500, 500 and 202, with the "Ok" whole in the last.
    const std::string long_reply = std::string(1200, 'x') + "Ok";
    // The first receive ends with the "O" and the second holds just the "k", so the end is found
    // only if the match carries over from one receive to the next.
    const std::string split_ok = std::string(499, 'y') + "Ok";  // receives 500 + 1
    return {
        {"reply in one chunk", "help\n", {Expect("help"), Send("a\nb\nOk")}, "Ok> a\nb\nOk> \n", 0},
        {"reply is only Ok", "x\n", {Expect("x"), Send("Ok")}, "Ok> Ok> \n", 0},
        {"empty lines send nothing", "\n\nx\n", {Expect("x"), Send("Ok")}, "Ok> Ok> Ok> Ok> \n", 0},
        {"quit sends nothing and ends", "quit\nx\n", {}, "Ok> \n", 0},
        {"quit look-alikes are commands",
         " quit\nQUIT\nquit \n",
         {Expect(" quit"), Send("Ok"), Expect("QUIT"), Send("Ok"), Expect("quit "), Send("Ok")},
         "Ok> Ok> Ok> Ok> \n",
         0},
        {"terminate ends after its reply",
         "terminate\nx\n",
         {Expect("terminate"), Send("bye\nOk")},
         "Ok> bye\nOk> \n",
         0},
        {"terminate look-alike is a command",
         "Terminate\n",
         {Expect("Terminate"), Send("Ok")},
         "Ok> Ok> \n",
         0},
        {"Syntax error ends the reply",
         "bad\n",
         {Expect("bad"), Send("Syntax error")},
         "Ok> Syntax error\nOk> \n",
         0},
        {"lower-case ok does not end",
         "x\n",
         {Expect("x"), Send("ok"), Sync("Ok> ok"), Send("Ok")},
         "Ok> okOk> \n",
         0},
        {"Syntax error with more does not end",
         "x\n",
         {Expect("x"), Send("Syntax error!"), Sync("error!"), Send("Ok")},
         "Ok> Syntax error!Ok> \n",
         0},
        {"long reply in several receives",
         "x\n",
         {Expect("x"), Send(long_reply)},
         "Ok> " + long_reply + "> \n",
         0},
        {"Ok cut by the 500-byte receive",
         "x\n",
         {Expect("x"), Send(split_ok)},
         "Ok> " + split_ok + "> \n",
         0},
        {"Ok cut between two sends",
         "x\n",
         {Expect("x"), Send("abcO"), Sync("Ok> abcO"), Send("k")},
         "Ok> abcOk> \n",
         0},
        {"a last O shows while the server pauses",
         "x\n",
         {Expect("x"), Send("temperature: HOT, pressure: LOW, status: GO"), Sync("status: GO"),
          Send("\nOk")},
         "Ok> temperature: HOT, pressure: LOW, status: GO\nOk> \n",
         0},
        {"Syntax error in pieces",
         "x\n",
         {Expect("x"), Send("Syn"), Sync("Ok> Syn"), Send("tax error")},
         "Ok> Syntax error\nOk> \n",
         0},
        {"Ok mid-reply ends it, the rest starts the next",
         "a\nb\n",
         {Expect("a"), Send("firstOk"), Sync("firstOk> "), Send("restOk"), Expect("b")},
         "Ok> firstOk> restOk> \n",
         0},
        {"CRLF line ends: quit still ends",
         "x\r\nquit\r\ny\r\n",
         {Expect("x"), Send("Ok")},
         "Ok> Ok> \n",
         0},
        {"a CR inside a line is sent", "a\rb\r\n", {Expect("a\rb"), Send("Ok")}, "Ok> Ok> \n", 0},
        {"last line without a newline", "x", {Expect("x"), Send("Ok")}, "Ok> Ok> \n", 0},
        {"only the CR right before the LF is the line end",
         "abc\r\r\nlast\r",
         {Expect("abc\r"), Send("Ok"), Expect("last\r"), Send("Ok")},
         "Ok> Ok> Ok> \n",
         0},
        {"a Ctrl-Z byte is sent like any other",
         "a\x1a"
         "b\n\x1a\nnext\n",
         {Expect("a\x1a"
                 "b"),
          Send("Ok"), Expect("\x1a"), Send("Ok"), Expect("next"), Send("Ok")},
         "Ok> Ok> Ok> Ok> \n",
         0},
        {"server closes instead of replying", "x\ny\n", {Expect("x"), Close()}, "Ok> " + lost, 1},
        {"server closes mid-reply",
         "x\ny\n",
         {Expect("x"), Send("partial"), Sync("partial"), Close()},
         "Ok> partial" + lost,
         1},
        {"server closes before the first command",
         "",
         {Sync("Ok> "), Close(), Pause(50), Input("x\n"), EndInput()},
         "Ok> " + lost,
         1},
    };
}

class ScriptedReply : public ::testing::TestWithParam<Case> {};

// The hints are added here, so rows leave them out. `unexpected` must be empty because output
// alone would not show a command sent needlessly: the quit row has an empty script though "x"
// follows in its input.
TEST_P(ScriptedReply, ShowsWhatTheServerSent) {
    const Case& c = GetParam();
    Outcome run = converse(c.input, c.script);
    EXPECT_EQ(run.output, hints + c.shown);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.unexpected, "");
    EXPECT_EQ(run.faults, std::vector<std::string>{});
}

// GoogleTest calls cases() from InitGoogleTest, after static initialization, so the rows can be
// built from string constants such as `lost`.
INSTANTIATE_TEST_SUITE_P(Conversation, ScriptedReply, ::testing::ValuesIn(cases()), row_name<Case>);

// Where a reset is seen first by the send or by the receive depends on the
// platform; the receive's diagnostic line is then there or not.
std::string without_diagnostic(const std::string& output, int& seen) {
    static const std::regex line("status == -1  errno == [0-9]+ in Socket::recv\n");
    // Counted before the lines are removed: the replacement takes out every match, so a diagnostic
    // printed twice would otherwise go unnoticed.
    seen = static_cast<int>(std::distance(std::sregex_iterator(output.begin(), output.end(), line),
                                          std::sregex_iterator()));
    return std::regex_replace(output, line, "");
}

TEST(Conversation, ResetMidReplyPrintsTheErrorNumberOnce) {
    // The Sync makes sure "part" has been shown before the reset, which can discard bytes the
    // client has not yet received.
    Outcome run = converse("x\ny\n", {Expect("x"), Send("part"), Sync("part"), Reset()});
    EXPECT_EQ(run.status, 1);
    if (windows_client()) {
        int seen = 0;
        EXPECT_EQ(without_diagnostic(run.output, seen), hints + "Ok> part" + lost);
        // `seen` is filled by the call in the check above, so this one has to come after it.
        EXPECT_LE(seen, 1);
    } else {
        // The diagnostic follows "part" on the same row, as the reply ended without a newline.
        // With Linux's ECONNRESET of 104 it reads "partstatus == -1  errno == 104 in
        // Socket::recv".
        EXPECT_EQ(run.output, hints + "Ok> partstatus == -1  errno == " +
                                  std::to_string(ECONNRESET) + " in Socket::recv\n" + lost);
    }
}

// The command is typed by the script, after the reset and a pause for it to arrive; given as the
// initial input, it could be sent while the connection still stood.
TEST(Conversation, SendToAResetServerDoesNotKillTheClient) {
    // The prompt shows once the client's connect is done (under Wine, a
    // reset during it would fail the connect instead).
    Outcome run = converse("", {Sync("Ok> "), Reset(), Pause(50), Input("x\n"), EndInput()});
    EXPECT_EQ(run.status, 1) << "128 + 13 would be death by SIGPIPE";
    int seen = 0;
    EXPECT_EQ(without_diagnostic(run.output, seen), hints + "Ok> " + lost);
    EXPECT_LE(seen, 1);
}

TEST(Conversation, ReplyTextShowsWhileTheCommandRuns) {
    // The first Sync stands between the text and its "Ok", so a client that held text back until
    // the reply ended could not meet it. The second includes "line\n" because a bare "Ok> " is in
    // the output from the first prompt on.
    Outcome run =
        converse("", {Input("slow\n"), Expect("slow"), Send("first line\n"),
                      Sync("Ok> first line\n"), Send("Ok"), Sync("line\nOk> "), EndInput()});
    EXPECT_EQ(run.faults, std::vector<std::string>{});
    EXPECT_EQ(run.output, hints + "Ok> first line\nOk> \n");
    EXPECT_EQ(run.status, 0);
}

}  // namespace
