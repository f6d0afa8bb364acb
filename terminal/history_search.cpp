/*
 * Runs the search as a small state machine over a copy of the history. Each key that changes the
 * query or looks further back first saves the state on an undo stack, then searches towards older
 * text from the current place. The line and cursor shown are derived from that place, so restoring
 * it is enough to restore the display.
 */
#include "terminal/history_search.h"

#include "terminal/encoding.h"

#include <utility>

namespace terminal {
namespace {

constexpr std::size_t none = std::string::npos;

// Whether a character of `text` starts at `offset`: in an encoding whose
// characters take several bytes, the query's bytes may also turn up
// inside other characters.
bool starts_character(std::string_view text, std::size_t offset) {
    // Characters are counted from the start of the text, as the middle cannot be judged alone.
    // With characters of 1, 2 and 1 bytes the starts run 0, 1, 3, so offset 2 is refused.
    CharacterReader reader(text);
    CharacterReader::Character c;
    std::size_t start = 0;
    while (start < offset && reader.next(c))
        start += c.bytes.size();
    return start == offset;
}

}  // namespace

HistorySearch::HistorySearch(std::vector<std::string> lines, std::string line, std::size_t cursor)
    : lines_(std::move(lines)), edited_(std::move(line)), edited_cursor_(cursor), place_{none, 0} {}

const std::string& HistorySearch::line() const {
    return place_.line == none ? edited_ : lines_[place_.line];
}

std::size_t HistorySearch::cursor() const {
    return place_.line == none ? edited_cursor_ : place_.offset;
}

std::string HistorySearch::prompt() const {
    return (failing_ ? "bck?" : "bck:") + query_;
}

HistorySearch::Step HistorySearch::type(std::string_view character) {
    undo_.push_back({query_, place_, failing_});
    query_ += character;
    // A longer query matches nowhere a shorter one did not.
    if (failing_)
        return {State::searching, true};
    return find_from(place_, true);
}

HistorySearch::Step HistorySearch::press(Press key) {
    switch (key) {
        case Press::search_older:
            if (query_.empty())
                return {State::searching, true};
            // Saved even when the search is failing, so each Ctrl-R takes one Backspace to undo.
            undo_.push_back({query_, place_, failing_});
            if (failing_)
                return {State::searching, true};
            return find_from(place_, false);
        case Press::backspace:
            if (undo_.empty())
                return {State::searching, true};
            query_ = std::move(undo_.back().query);
            place_ = undo_.back().place;
            failing_ = undo_.back().failing;
            undo_.pop_back();
            return {State::searching, false};
        case Press::cancel:
            place_ = {none, 0};
            return {State::cancelled, false};
        case Press::escape:
            return {State::ended, false};
        default:
            return {State::ended_then_act, false};
    }
}

HistorySearch::Step HistorySearch::find_from(Place from, bool including) {
    // With nothing found yet this is one past the newest line, which the loop below then tries
    // first.
    std::size_t line = from.line == none ? lines_.size() : from.line;
    std::size_t found = 0;
    // At offset 0 the subtraction would wrap to npos and find the same match again.
    if (from.line != none && (including || from.offset > 0) &&
        match_in(line, including ? from.offset : from.offset - 1, found)) {
        place_ = {line, found};
        return {State::searching, false};
    }
    while (line-- > 0) {
        if (match_in(line, none, found)) {
            place_ = {line, found};
            return {State::searching, false};
        }
    }
    // The place stays, so the last match remains shown; only Backspace clears the flag, by
    // restoring a snapshot.
    failing_ = true;
    return {State::searching, true};
}

bool HistorySearch::match_in(std::size_t line, std::size_t last, std::size_t& found) const {
    const std::string& text = lines_[line];
    for (std::size_t at = text.rfind(query_, last); at != none; at = text.rfind(query_, at - 1)) {
        if (starts_character(text, at)) {
            found = at;
            return true;
        }
        // Leaves before the loop's step would wrap 0 - 1 to npos and start over.
        if (at == 0)
            break;
    }
    return false;
}

}  // namespace terminal
