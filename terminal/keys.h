// The keys a person presses, the same on every platform (the terminal's
// bytes through key_decoder, the Windows console's key events through
// console_keys_windows), and the one table of what each does at the
// prompt (docs/usage.md shows the same table).
#pragma once

#include "terminal/edit.h"

#include <optional>

namespace terminal {

struct Key {
    enum class Name : unsigned char {
        character,  // `character`: typed, or with Ctrl or Alt (Ctrl-A is 'a' with ctrl)
        up,
        down,
        right,
        left,
        home,
        end,
        delete_forward,
        backspace,
        tab,
        enter,
        escape,
    };
    Name name = Name::character;
    char32_t character = 0;
    bool ctrl = false;
    bool alt = false;

    static Key typed(char32_t character) { return {Name::character, character, false, false}; }
    static Key with_ctrl(char32_t letter) { return {Name::character, letter, true, false}; }
    static Key with_alt(char32_t character) { return {Name::character, character, false, true}; }
    static Key named(Name name, bool ctrl = false, bool alt = false) {
        return {name, 0, ctrl, alt};
    }
    // A plain character to insert: no Ctrl, no Alt.
    bool is_text() const { return name == Name::character && !ctrl && !alt; }
};

bool operator==(const Key& a, const Key& b);

// The key that a control character typed at a terminal is: Backspace for
// DEL and Ctrl-H, Tab, Enter for CR and LF, Esc; else Ctrl and its letter
// (Ctrl-A for 0x01, Ctrl-_ for 0x1F, Ctrl-@ for NUL).
Key control_character_key(char32_t control);

// Where the editor runs: a few keys differ, as each platform's users
// expect them to.
enum class Platform { posix, windows };

// What a key does at the prompt: an edit of the line (line_model.h), or
// something the editor itself does.
enum class Command {
    edit,
    insert,         // a plain character goes into the line
    complete,       // Tab: a file name after the line's ">", else a tab character
    accept,         // Enter
    delete_or_end,  // Ctrl-D: the end of input on an empty line, else Delete
    search_older,   // Ctrl-R
    clear_screen,   // Ctrl-L
    ctrl_x,         // the first key of Ctrl-X Ctrl-U
    interrupt,      // Ctrl-C, where it comes as a key (the Windows console)
};

struct Action {
    Command command;
    Edit edit = Edit::left;  // for Command::edit
};

bool operator==(const Action& a, const Action& b);

// What `key` does at `platform`; nothing for a key that does nothing
// there (an Alt and a letter not bound, Esc on POSIX).
std::optional<Action> action_for(const Key& key, Platform platform);
// What the key after Ctrl-X does; nothing for any but Ctrl-U (undo).
std::optional<Action> action_after_ctrl_x(const Key& key);

}  // namespace terminal
