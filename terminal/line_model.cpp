#include "terminal/line_model.h"

#include "terminal/cell_width.h"

#include <algorithm>

namespace terminal {
namespace {

constexpr char32_t ctrl(char letter) {
    return static_cast<char32_t>(letter - 'A' + 1);
}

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

}  // namespace

std::optional<Edit> edit_for(Key key) {
    switch (key) {
        case Key::up:
            return Edit::older;
        case Key::down:
            return Edit::newer;
        case Key::right:
            return Edit::right;
        case Key::left:
            return Edit::left;
        case Key::home:
            return Edit::home;
        case Key::end:
            return Edit::end;
        case Key::delete_forward:
            return Edit::delete_forward;
        case Key::word_left:
            return Edit::word_left;
        case Key::word_right:
            return Edit::word_right;
        case Key::delete_word_forward:
            return Edit::kill_word_forward;
        case Key::delete_word_back:
            return Edit::kill_word_back;
        case Key::delete_to_start:
            return Edit::kill_to_start;
        case Key::delete_to_end:
            return Edit::kill_to_end;
        case Key::backspace:
            return Edit::backspace;
        case Key::escape:
            return Edit::clear;
        case Key::search_older:
        case Key::enter:
        case Key::cancel:
            break;
    }
    return std::nullopt;
}

std::optional<Edit> edit_for_control(char32_t c) {
    switch (c) {
        case ctrl('A'):
            return Edit::home;
        case ctrl('B'):
            return Edit::left;
        case ctrl('E'):
            return Edit::end;
        case ctrl('F'):
            return Edit::right;
        case ctrl('N'):
            return Edit::newer;
        case ctrl('P'):
            return Edit::older;
        default:
            return std::nullopt;
    }
}

bool LineModel::insert(char32_t c) {
    if (is_control(c))
        return false;
    text_.insert(cursor_++, 1, c);
    return true;
}

void LineModel::insert(const std::u32string& text) {
    for (char32_t c : text)
        insert(c);
}

std::size_t LineModel::cells() const {
    return cells_of(text_);
}

std::size_t LineModel::cells_before_cursor() const {
    return cells_of(std::u32string_view(text_).substr(0, cursor_));
}

void LineModel::erase(std::size_t from, std::size_t to) {
    text_.erase(from, to - from);
    cursor_ = from;
}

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

std::size_t LineModel::blank_start_before(std::size_t at) const {
    while (at > 0 && blank(text_[at - 1]))
        --at;
    while (at > 0 && !blank(text_[at - 1]))
        --at;
    return at;
}

void LineModel::apply(Edit edit) {
    switch (edit) {
        case Edit::left:
            cursor_ -= cursor_ > 0;
            break;
        case Edit::right:
            cursor_ += cursor_ < text_.size();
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
        case Edit::backspace:
            if (cursor_ > 0)
                erase(cursor_ - 1, cursor_);
            break;
        case Edit::delete_forward:
            if (cursor_ < text_.size())
                erase(cursor_, cursor_ + 1);
            break;
        case Edit::kill_to_start:
            erase(0, cursor_);
            break;
        case Edit::kill_to_end:
            erase(cursor_, text_.size());
            break;
        case Edit::kill_word_back:
            erase(blank_start_before(cursor_), cursor_);
            break;
        case Edit::kill_word_forward:
            erase(cursor_, word_end_after(cursor_));
            break;
        case Edit::clear:
            erase(0, text_.size());
            break;
        case Edit::older:
            if (walk_ > 0)
                recall(walk_ - 1);
            break;
        case Edit::newer:
            if (walk_ < history_.size())
                recall(walk_ + 1);
            break;
    }
}

void LineModel::replace(std::u32string text, std::size_t cursor) {
    text_.clear();
    cursor_ = 0;
    insert(text);
    cursor_ = std::min(cursor, text_.size());
}

void LineModel::recall(std::size_t index) {
    if (walk_ == history_.size())
        typed_ = text_;
    walk_ = index;
    text_ = walk_ == history_.size() ? typed_ : history_[walk_];
    cursor_ = text_.size();
}

std::u32string LineModel::accept() {
    std::u32string line = std::move(text_);
    add_to_history(line);
    drop();
    return line;
}

void LineModel::drop() {
    text_.clear();
    typed_.clear();
    cursor_ = 0;
    walk_ = history_.size();
}

void LineModel::add_to_history(std::u32string line) {
    // A line from the history file is text, as a typed one: a control
    // character in it would steer the console when the line is drawn.
    line.erase(std::remove_if(line.begin(), line.end(), is_control), line.end());
    if (!line.empty() && (history_.empty() || history_.back() != line))
        history_.push_back(std::move(line));
    if (history_.size() > history_limit)
        history_.erase(history_.begin());
    walk_ = history_.size();
}

}  // namespace terminal
