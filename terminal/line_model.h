#pragma once

#include "terminal/history_file.h"
#include "terminal/key_decoder.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace terminal {

// What a key does to the line being edited.
enum class Edit {
    left,
    right,
    home,
    end,
    word_left,
    word_right,
    backspace,
    delete_forward,
    kill_to_start,      // Ctrl-U: from the cursor back to the line's start
    kill_to_end,        // Ctrl-K
    kill_word_back,     // Ctrl-W, Alt-Backspace: back to the blank before the word
    kill_word_forward,  // Alt-D
    clear,              // Esc, as at the Windows console: the whole line
    older,              // Up: the history line before
    newer,              // Down
};

// The edit of a key of the neutral set (see key_decoder.h); none for the
// keys that do something else (Enter, Ctrl-R, Ctrl-G).
std::optional<Edit> edit_for(Key key);
// The edit of a control character that the neutral set does not name
// (Ctrl-A, Ctrl-E, Ctrl-B, Ctrl-F, Ctrl-P, Ctrl-N); none for any other.
std::optional<Edit> edit_for_control(char32_t character);

// The line being edited, as characters: a character is one code point
// whatever its encoding (a surrogate pair is one), and its width is in
// cells. The cursor stands between characters. History is walked with
// older/newer: a line recalled can be edited, and the line typed before
// the walk began comes back at its end. No control character ever enters
// the line.
class LineModel {
public:
    // The history lines walked, as many as the history file keeps.
    static constexpr std::size_t history_limit = HistoryFile::keep;

    // Inserts `character` at the cursor; false, with the line unchanged, for
    // a control character.
    bool insert(char32_t character);
    // Inserts `text` at the cursor as text: its control characters are left
    // out.
    void insert(const std::u32string& text);
    void apply(Edit edit);
    // The line becomes `text`, with the cursor before its character
    // `cursor` (a line that a search found, say).
    void replace(std::u32string text, std::size_t cursor);

    const std::u32string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }
    // The cells the whole line takes, and those before the cursor.
    std::size_t cells() const;
    std::size_t cells_before_cursor() const;

    // The line entered: it goes into the history (unless it is empty or
    // repeats the newest line) and a new, empty line begins.
    std::u32string accept();
    // The line dropped (Ctrl-C): a new, empty line begins.
    void drop();

    // The history, oldest first, as the walk reaches it; a line added
    // leaves its control characters out.
    void add_to_history(std::u32string line);
    const std::vector<std::u32string>& history() const { return history_; }

private:
    void recall(std::size_t index);
    void erase(std::size_t from, std::size_t to);
    std::size_t word_start_before(std::size_t at) const;
    std::size_t word_end_after(std::size_t at) const;
    std::size_t blank_start_before(std::size_t at) const;

    std::u32string text_;
    std::size_t cursor_ = 0;
    std::vector<std::u32string> history_;
    std::size_t walk_ = 0;  // the history line shown; history_.size(): the new one
    std::u32string typed_;  // the new line, while a history line is shown
};

}  // namespace terminal
