// The client at a pseudo-terminal, talking to a fake server that each test
// drives by hand, and the keys a person types. For the end-to-end tests of
// the line editor.
#pragma once

#include "support/client_process.h"
#include "support/loopback.h"
#include "support/row_names.h"
#include "support/terminal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support {

namespace keys {
const std::string up = "\x1b[A", down = "\x1b[B", right = "\x1b[C", left = "\x1b[D",
                  home = "\x1b[H", end = "\x1b[F", delete_forward = "\x1b[3~",
                  ctrl_left = "\x1b[1;5D", shift_up = "\x1b[1;2A", f5 = "\x1b[15~",
                  backspace = "\x7f", enter = "\r", tab = "\t", ctrl_c = "\x03", ctrl_d = "\x04",
                  ctrl_r = "\x12", ctrl_u = "\x15", ctrl_z = "\x1a", alt_x = "\x1bx",
                  ctrl_a = "\x01", ctrl_g = "\x07", ctrl_k = "\x0b", ctrl_w = "\x17",
                  alt_b =
                      "\x1b"
                      "b",
                  alt_f =
                      "\x1b"
                      "f",
                  alt_d =
                      "\x1b"
                      "d",
                  alt_backspace = "\x1b\x7f";
}  // namespace keys

// Why this build's lines cannot be edited at a pseudo-terminal as the
// POSIX terminal draws them; null when they can.
inline const char* no_line_editing_here() {
    if (windows_client())
        return windows_terminal;
    return nullptr;
}

// History goes nowhere unless the test says where.
class AtTheTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* why = no_line_editing_here())
            GTEST_SKIP() << why;
    }
    void start(TerminalLaunch launch = {}) {
        launch.environment.insert(launch.environment.begin(), "CONSOLE_CLIENT_HISTORY=");
        terminal_ = std::make_unique<Terminal>(listener_.port(), launch);
        accept();
        ASSERT_TRUE(terminal_->wait_for("Ok> ")) << terminal_->screen();
    }
    void accept() {
        server_ = std::make_unique<Connection>(listener_.accept());
        ASSERT_TRUE(server_->valid());
    }
    // Types `keys`, expects the server to get `command`, answers `reply`
    // and waits for the reply and the prompt after it on the screen.
    void command(const std::string& keys, const std::string& command,
                 const std::string& reply = "Ok") {
        terminal_->type(keys);
        EXPECT_EQ(server_->read_exact(command.size()), command);
        server_->send(reply);
        std::string shown = "\r\n";  // the typed line's end
        for (char c : reply)
            shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
        shown += reply == "Syntax error" ? "\r\nOk> " : "> ";
        EXPECT_TRUE(terminal_->wait_for(shown)) << terminal_->screen();
    }
    // The same for a command whose reply goes into a file: the screen shows
    // only the prompt after it.
    void command_into_file(const std::string& keys, const std::string& command,
                           const std::string& reply) {
        terminal_->type(keys);
        EXPECT_EQ(server_->read_exact(command.size()), command);
        server_->send(reply);
        EXPECT_TRUE(terminal_->wait_for("\r\nOk> ")) << terminal_->screen();
    }
    // Ends the input with Ctrl-D at the prompt; the run must end well, with
    // nothing more sent.
    void finish() {
        terminal_->type(keys::ctrl_d);
        EXPECT_EQ(terminal_->wait_exit(), 0) << terminal_->screen();
        EXPECT_EQ(server_->read_to_end(), "");
    }

    Listener listener_;
    std::unique_ptr<Terminal> terminal_;
    std::unique_ptr<Connection> server_;
};

}  // namespace testing_support
