#pragma once

#include "terminal/edit.h"
#include "terminal/history_file.h"

#include <cstddef>
#include <string>
#include <vector>

namespace terminal {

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
    // The line becomes the history's line `index` (one a search found), as
    // Up would have shown it: Up and Down go on from there.
    void recall_at(std::size_t index, std::size_t cursor);

    const std::u32string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }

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
