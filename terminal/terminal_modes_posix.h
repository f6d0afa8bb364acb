#pragma once

#include <termios.h>

#include <optional>

namespace terminal {

// The terminal's modes: the user's, as the terminal has them when the
// client first holds the foreground, however it was started (with "&" the
// shell's own editing modes stand until then), and the editor's.
class TerminalModes {
public:
    explicit TerminalModes(int terminal);

    // Takes the user's modes where they are not known yet and the client
    // holds the foreground now, or always with `anyway`.
    void learn(bool anyway = false);
    const termios* user() const { return user_ ? &*user_ : nullptr; }
    // The editor's mode, from the user's: every key as it is typed, no
    // echo, and Ctrl-C and Ctrl-Z still signals. False where the user's are
    // not known.
    bool set_editor_mode() const;
    // The user's modes again (only from the foreground: see
    // give_back_terminal).
    void give_back() const;

private:
    int terminal_;
    std::optional<termios> user_;
};

}  // namespace terminal
