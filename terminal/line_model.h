#pragma once

#include "terminal/history_file.h"

#include <cstddef>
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
    kill_blank_back,    // Ctrl-W: back to the blank before the word
    kill_word_back,     // Alt-Backspace: back to the word's start
    kill_word_forward,  // Alt-D
    yank,               // Ctrl-Y: what was killed last goes in at the cursor
    transpose,          // Ctrl-T: the characters before and at the cursor change places
    upcase_word,        // Alt-U, Alt-L, Alt-C: from the cursor to the word's end
    downcase_word,
    capitalize_word,
    undo,
    clear,              // the whole line (Esc at the Windows console)
    older,              // Up: the history line before
    newer,              // Down
    older_with_prefix,  // Alt-P: the history line before that starts as the line
    newer_with_prefix,  // does up to the cursor; Alt-N the same forward
};

// The line being edited, as characters: a character is one code point
// whatever its encoding, and a byte that was no character of it (in a
// history line) is kept as itself (see raw_bytes.h), so that a line goes
// out with the bytes it came with. The cursor stands between characters,
// never between a character and the marks that combine with it: a move, a
// Backspace or a Delete takes them together. History is walked with
// older/newer: a line recalled can be edited, and the line typed before
// the walk began comes back at its end. Typed characters are text alone
// (and the tab that Tab inserts); a recalled line is kept whole, control
// characters too, which the drawing shows as text (see line_layout.h).
class LineModel {
public:
    // The history lines walked, as many as the history file keeps.
    static constexpr std::size_t history_limit = HistoryFile::keep;

    // Inserts a character typed at the cursor; false, with the line
    // unchanged, for a control character other than a tab.
    bool type(char32_t character);
    // Inserts `text` at the cursor as it stands (a file name completed).
    void insert(const std::u32string& text);
    // False where the edit could do nothing it is asked for (nothing to
    // undo or to yank, no history line that starts so): a bell.
    bool apply(Edit edit);
    // The line becomes `text`, with the cursor before its character
    // `cursor` (a line that a search found, say).
    void replace(std::u32string text, std::size_t cursor);
    // The line becomes the history's line `index` (one a search found), as
    // Up would have shown it: Up and Down go on from there.
    void recall_at(std::size_t index, std::size_t cursor);

    const std::u32string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }
    // The history line shown; history().size() while the new line is.
    std::size_t walk() const { return walk_; }

    // The line entered: it goes into the history (unless it is empty or
    // repeats the newest line) and a new, empty line begins.
    std::u32string accept();
    // The line dropped (Ctrl-C): a new, empty line begins.
    void drop();

    // The history, oldest first, as the walk reaches it.
    void add_to_history(std::u32string line);
    const std::vector<std::u32string>& history() const { return history_; }

private:
    struct Snapshot {
        std::u32string text;
        std::size_t cursor;
    };

    bool move(Edit edit);
    bool kill(Edit edit);
    bool walk_history(Edit edit);
    void change_case(Edit edit);
    bool transpose();
    bool undo();
    void remember_for_undo();
    void recall(std::size_t index);
    void erase(std::size_t from, std::size_t to);
    std::size_t character_before(std::size_t at) const;
    std::size_t character_after(std::size_t at) const;
    std::size_t word_start_before(std::size_t at) const;
    std::size_t word_end_after(std::size_t at) const;
    std::size_t blank_start_before(std::size_t at) const;

    std::u32string text_;
    std::size_t cursor_ = 0;
    std::vector<std::u32string> history_;
    std::size_t walk_ = 0;  // the history line shown; history_.size(): the new one
    std::u32string typed_;  // the new line, while a history line is shown
    std::u32string killed_;
    bool killing_ = false;  // the last edit killed: the next kill adds to it
    std::vector<Snapshot> undo_;
    bool typing_ = false;  // the last edit typed: the next typed character joins its undo
};

}  // namespace terminal
