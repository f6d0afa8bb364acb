/*
 * Holds the line being edited and its cursor, and changes them without drawing anything. apply()
 * tries an edit as a move, then as a kill, then as one of the other changes, and leaves the rest
 * to the history walk. Two flags carry state from one edit to the next: typing_ makes a run of
 * typed characters one undo step, and killing_ joins kills in a row. Undo keeps whole copies of
 * text and cursor. walk_ is the place in the history, and equals its size while the user's own
 * line is shown.
 */
#include "terminal/line_model.h"

#include "terminal/cell_width.h"

#include <algorithm>
#include <cwctype>

namespace terminal {
namespace {

// Undo goes back this many edits at most.
constexpr std::size_t undo_depth = 200;

// Letters and digits make words (as Alt-B, Alt-F and Ctrl-Left move by);
// beyond ASCII every character but a blank does, since scripts differ in
// what a word is.
bool in_word(char32_t c) {
    if (c >= 0x80)
        return c != 0xA0 && c != 0x3000;
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool blank(char32_t c) {
    return c == ' ' || c == '\t' || c == 0xA0 || c == 0x3000;
}

// A mark that combines with the character before it.
bool combines(char32_t c) {
    // A control character is a step of its own for the cursor, even if its width is given as zero.
    return !is_control(c) && cell_width(c) == 0;
}

char32_t upper(char32_t c) {
    return static_cast<char32_t>(std::towupper(static_cast<std::wint_t>(c)));
}
char32_t lower(char32_t c) {
    return static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(c)));
}

}  // namespace

// Steps back over the marks and then over the character they sit on: from the end of "e" plus a
// combining accent, 2 becomes 0.
std::size_t LineModel::character_before(std::size_t at) const {
    while (at > 0 && combines(text_[at - 1]))
        --at;
    return at > 0 ? at - 1 : 0;
}

std::size_t LineModel::character_after(std::size_t at) const {
    if (at < text_.size())
        ++at;
    while (at < text_.size() && combines(text_[at]))
        ++at;
    return at;
}

// Skips what lies between words first, then the word: in "foo bar" with two blanks after it, 9
// goes to 7 and then to 4.
std::size_t LineModel::word_start_before(std::size_t at) const {
    while (at > 0 && !in_word(text_[at - 1]))
        --at;
    while (at > 0 && in_word(text_[at - 1]))
        --at;
    return at;
}

std::size_t LineModel::word_end_after(std::size_t at) const {
    while (at < text_.size() && !in_word(text_[at]))
        ++at;
    while (at < text_.size() && in_word(text_[at]))
        ++at;
    return at;
}

// Only blanks divide here, so from the end of "cat a/b.txt" this gives 4, where word_start_before
// gives 8.
std::size_t LineModel::blank_start_before(std::size_t at) const {
    while (at > 0 && blank(text_[at - 1]))
        --at;
    while (at > 0 && !blank(text_[at - 1]))
        --at;
    return at;
}

// Must be called before the text or cursor changes, as it saves both as they stand. Past the limit
// the oldest copy goes.
void LineModel::remember_for_undo() {
    undo_.push_back({text_, cursor_});
    if (undo_.size() > undo_depth)
        undo_.erase(undo_.begin());
}

bool LineModel::type(char32_t c) {
    if (c != '\t' && is_control(c))
        return false;
    // Only the first character of a run saves a copy, so one undo takes back the whole run.
    if (!typing_)
        remember_for_undo();
    text_.insert(cursor_++, 1, c);
    typing_ = true;
    killing_ = false;
    return true;
}

void LineModel::insert(const std::u32string& text) {
    remember_for_undo();
    text_.insert(cursor_, text);
    cursor_ += text.size();
    // Inserted text is an undo step of its own; the next typed character starts another.
    typing_ = killing_ = false;
}

// Saves nothing for undo: the caller does that first. `from` must not be past `to`.
void LineModel::erase(std::size_t from, std::size_t to) {
    text_.erase(from, to - from);
    cursor_ = from;
}

bool LineModel::move(Edit edit) {
    switch (edit) {
        case Edit::left:
            cursor_ = character_before(cursor_);
            break;
        case Edit::right:
            cursor_ = character_after(cursor_);
            break;
        case Edit::home:
            cursor_ = 0;
            break;
        case Edit::end:
            cursor_ = text_.size();
            break;
        case Edit::word_left:
            cursor_ = word_start_before(cursor_);
            break;
        case Edit::word_right:
            cursor_ = word_end_after(cursor_);
            break;
        default:
            return false;
    }
    return true;
}

// What a kill takes is kept for Ctrl-Y; kills in a row keep it all, in
// the order it stood in the line.
bool LineModel::kill(Edit edit) {
    std::size_t from = cursor_, to = cursor_;
    switch (edit) {
        case Edit::kill_to_start:
            from = 0;
            break;
        case Edit::kill_to_end:
            to = text_.size();
            break;
        case Edit::kill_blank_back:
            from = blank_start_before(cursor_);
            break;
        case Edit::kill_word_back:
            from = word_start_before(cursor_);
            break;
        case Edit::kill_word_forward:
            to = word_end_after(cursor_);
            break;
        default:
            return false;
    }
    const std::u32string taken = text_.substr(from, to - from);
    if (!killing_)
        killed_.clear();
    // Text taken from before the cursor goes in front. Killing back by words from the end of "one
    // two" takes "two", then "one ", and keeps "one two".
    killed_ = from < cursor_ ? taken + killed_ : killed_ + taken;
    if (!taken.empty()) {
        remember_for_undo();
        erase(from, to);
    }
    killing_ = true;
    return true;
}

void LineModel::change_case(Edit edit) {
    std::size_t at = cursor_;
    while (at < text_.size() && !in_word(text_[at]))
        ++at;
    const std::size_t end = word_end_after(at);
    // No word follows the cursor, so neither the text nor the undo copies change.
    if (at == end)
        return;
    remember_for_undo();
    // Starts at the cursor even inside a word: upcasing "hello" from 2 gives "heLLO".
    for (std::size_t i = at; i < end; ++i)
        text_[i] = edit == Edit::upcase_word || (edit == Edit::capitalize_word && i == at)
                       ? upper(text_[i])
                       : lower(text_[i]);
    cursor_ = end;
}

// As the shells do it: at the line's end the two characters before the
// cursor change places, elsewhere the one before and the one at it, and
// the cursor moves on past both.
bool LineModel::transpose() {
    std::size_t at = cursor_ == text_.size() ? character_before(cursor_) : cursor_;
    // Nothing to swap: the line is empty or holds one character, or the cursor is at its start.
    if (at == 0 || at >= text_.size())
        return false;
    const std::size_t first = character_before(at), second_end = character_after(at);
    remember_for_undo();
    const std::u32string first_part = text_.substr(first, at - first);
    const std::u32string second_part = text_.substr(at, second_end - at);
    // Each part carries its marks, so their lengths may differ; the span as a whole keeps its
    // length, and second_end still lies just past both.
    text_.replace(first, second_end - first, second_part + first_part);
    cursor_ = second_end;
    return true;
}

bool LineModel::undo() {
    if (undo_.empty())
        return false;
    text_ = std::move(undo_.back().text);
    cursor_ = undo_.back().cursor;
    undo_.pop_back();
    return true;
}

bool LineModel::walk_history(Edit edit) {
    const bool older = edit == Edit::older || edit == Edit::older_with_prefix;
    if (edit == Edit::older || edit == Edit::newer) {
        // Up on the oldest line keeps it too, and an empty history stops here either way.
        if (older ? walk_ == 0 : walk_ == history_.size())
            return true;  // Down on the newest line keeps it
        recall(older ? walk_ - 1 : walk_ + 1);
        return true;
    }
    const std::u32string prefix = text_.substr(0, cursor_);
    // Going newer ends at the last history entry; unlike plain Down, it does not come back to the
    // line being typed.
    for (std::size_t at = walk_; older ? at > 0 : at + 1 < history_.size();) {
        at = older ? at - 1 : at + 1;
        // An entry equal to the text shown is passed over, so that a match always changes the
        // line.
        if (history_[at].compare(0, prefix.size(), prefix) == 0 && history_[at] != text_) {
            recall(at);
            // recall() puts the cursor at the end; setting it back after the prefix lets the next
            // press search by the same prefix. With "git " typed, presses go from one "git " line
            // to the next.
            cursor_ = prefix.size();
            return true;
        }
    }
    return false;
}

bool LineModel::apply(Edit edit) {
    if (move(edit)) {
        typing_ = killing_ = false;
        return true;
    }
    if (kill(edit)) {
        typing_ = false;
        return true;
    }
    const bool killing = killing_;
    typing_ = killing_ = false;
    switch (edit) {
        case Edit::backspace:
            if (cursor_ > 0) {
                remember_for_undo();
                erase(character_before(cursor_), cursor_);
            }
            return true;
        case Edit::delete_forward:
            if (cursor_ < text_.size()) {
                remember_for_undo();
                const std::size_t to = character_after(cursor_);
                erase(cursor_, to);
            }
            return true;
        case Edit::yank:
            if (killed_.empty())
                return false;
            insert(killed_);
            return true;
        case Edit::transpose:
            return transpose();
        case Edit::upcase_word:
        case Edit::downcase_word:
        case Edit::capitalize_word:
            change_case(edit);
            return true;
        case Edit::undo:
            // Undo does not break a run of kills: the next kill still adds to what is kept.
            killing_ = killing;
            return undo();
        case Edit::clear:
            if (!text_.empty()) {
                remember_for_undo();
                erase(0, text_.size());
            }
            return true;
        default:
            // What reaches here is taken as a history walk, and anything but the other three walks
            // as the newer one with a prefix. A new Edit needs its own case above.
            return walk_history(edit);
    }
}

// An index outside the history is ignored, and a cursor past the end is brought back to it.
void LineModel::recall_at(std::size_t index, std::size_t cursor) {
    if (index >= history_.size())
        return;
    recall(index);
    cursor_ = std::min(cursor, text_.size());
}

void LineModel::recall(std::size_t index) {
    // Tested before walk_ moves: only the user's own line is saved, to come back to. Changes made
    // to a recalled line are lost on walking away, and the history entry stays as it was.
    if (walk_ == history_.size())
        typed_ = text_;
    walk_ = index;
    text_ = walk_ == history_.size() ? typed_ : history_[walk_];
    cursor_ = text_.size();
    // The copies belong to the line just left; undoing into them would put its text under another
    // entry's place.
    undo_.clear();
    typing_ = killing_ = false;
}

std::u32string LineModel::accept() {
    std::u32string line = std::move(text_);
    // The history takes a copy, so the line can still be returned.
    add_to_history(line);
    drop();
    return line;
}

// The killed text is not cleared, so it can be yanked into the next line.
void LineModel::drop() {
    text_.clear();
    typed_.clear();
    cursor_ = 0;
    walk_ = history_.size();
    undo_.clear();
    typing_ = killing_ = false;
}

void LineModel::add_to_history(std::u32string line) {
    // Only a repeat of the newest entry is left out; the same line further back does not stop it
    // being added.
    if (!line.empty() && (history_.empty() || history_.back() != line))
        history_.push_back(std::move(line));
    if (history_.size() > history_limit)
        history_.erase(history_.begin());
    // Set afresh because the size may have changed; the walk starts again from below the newest
    // entry.
    walk_ = history_.size();
}

}  // namespace terminal
