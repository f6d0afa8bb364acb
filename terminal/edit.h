#pragma once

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

}  // namespace terminal
