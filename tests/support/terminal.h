// The real client at a pseudo-terminal that is its controlling terminal
// (a session of its own), so that Ctrl-C is a signal as at a real one.
#pragma once

#include "support/screen.h"

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace testing_support {

// The Windows build edits lines at the Windows console, which Wine draws
// with cursor moves of its own: its tests read the screen instead
// (windows_console_test.cpp).
inline const char* const windows_terminal =
    "the Windows console is drawn otherwise: windows_console_test covers it";

struct TerminalLaunch {
    // Changes to the environment ("NAME=value", or "NAME" to remove). The
    // terminal is an xterm in a UTF-8 locale unless they say otherwise.
    std::vector<std::string> environment;
    std::string directory;  // where the client runs; here when empty
    // What runs at the terminal instead of the client (a shell, say); the
    // port is then not passed.
    std::vector<std::string> command;
    // Whether the terminal answers when asked where its cursor is, as
    // terminals do.
    bool tells_position = true;
};

// The size of every test's terminal.
constexpr int terminal_rows = 30, terminal_columns = 100;

class Terminal {
public:
    Terminal(int port, const TerminalLaunch& launch);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void type(const std::string& keys);
    // Gives the terminal a new size, as a window resized does (its screen
    // keeps its rows as they stand, as xterm's does, or with `rewrap` lays
    // its lines out again, as VTE's and tmux's do).
    void resize(int rows, int columns, bool rewrap = false);
    // The terminal's mode as the program at it has set it.
    termios mode() const;
    // Waits until a line editor has the terminal (its own line mode is
    // off), reading the screen meanwhile; false at the limit.
    bool wait_for_editor();
    // Waits until the program at the terminal has read every key typed, so
    // that none is still in the terminal's queue (where a Ctrl-C would
    // throw it away); false at the limit.
    bool wait_until_read();
    // The process that runs at the terminal.
    pid_t pid() const { return pid_; }
    // Reads the screen until `text` shows after what was waited for last;
    // false at the limit.
    bool wait_for(const std::string& text);
    // Waits for the end of the run, reading the screen meanwhile as a
    // terminal does: a client whose output is not read may wait for it.
    // Returns the exit status, or 128 + the signal that ended the run, or
    // -1 for a run still going at the limit.
    int wait_exit();
    // Everything written to the terminal so far, as it was written.
    const std::string& screen() const { return screen_; }
    // What the screen shows now (see Screen::text), for a program that
    // redraws with cursor moves; and a wait until it shows `text`.
    std::string shown() const { return model_.text(); }
    bool wait_until_shown(const std::string& text);
    // The screen's rows, each without trailing blanks.
    std::vector<std::string> shown_rows() const { return model_.rows(); }
    const Screen& model() const { return model_; }
    // Waits until more is written to the terminal; false at the limit.
    bool wait_for_more();

private:
    bool read_screen();

    int master_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
    bool tells_position_ = true;
    std::string screen_;
    std::size_t seen_ = 0;
    Screen model_;
};

// `script`, run by sh with the client's command and `port` as its
// arguments ("$@"): what runs at the terminal in place of the client.
std::vector<std::string> sh_around_the_client(const std::string& script, int port);

// What a terminal shows for `written`: its rows, each without trailing
// blanks, after carriage returns, newlines, backspaces and the erasing from
// the cursor to the row's or the screen's end have done their work (other
// control sequences are passed over).
std::vector<std::string> rendered(const std::string& written);

}  // namespace testing_support
