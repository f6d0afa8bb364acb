#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// The incremental search back through the history (Ctrl-R), as both line
// editors run it: the keys and the prompt are the same, the editor only
// reads the keys and draws what the search shows.
//
// Every character typed goes into the query, whatever its bytes; the
// query is text, never a pattern. The search looks back from where it
// stands: earlier in the line found, then in older lines, each from its
// end. Keys:
// - a character of text: the query grows; the line found stays while it
//   still matches where it stood, else the next older match is found;
// - Ctrl-R: the next older match;
// - Backspace: undoes the last step (a character, or a Ctrl-R);
// - Ctrl-G: the line as it was before the search comes back;
// - Esc: the search ends, keeping the line found;
// - any other key (Enter, cursor keys, Home/End, word moves and deletes,
//   Alt and a letter, Ctrl-U, Ctrl-K, Ctrl-W, other control keys): the
//   search ends keeping the line found, and the editor then does what the
//   key does there (Enter sends the line).
class HistorySearch {
public:
    enum class State {
        searching,
        ended,           // the line found stays; the key is used up
        ended_then_act,  // the line found stays; the editor then acts on the key
        cancelled,       // the line from before the search stands again
    };
    struct Step {
        State state;
        bool bell;  // nothing more to find, or nothing to undo
    };
    // The keys the search knows; any other is `other`.
    enum class Press { search_older, backspace, cancel, escape, other };

    // `lines`: the history as bytes in the user's encoding, oldest first.
    // `line` and `cursor` (a byte offset): the line being edited.
    HistorySearch(std::vector<std::string> lines, std::string line, std::size_t cursor);

    // One character of text, as its bytes in the user's encoding.
    Step type(std::string_view character);
    Step press(Press key);

    // What stands in the line: the line found, or the one being edited
    // while nothing has been found (and again after a cancel).
    const std::string& line() const;
    // Where the cursor stands in line(), as a byte offset: at the start of
    // the match.
    std::size_t cursor() const;
    // The history line that line() is, or npos while nothing has been found.
    std::size_t found() const { return place_.line; }
    // The row shown below the line: "bck:" and the query, "bck?" while
    // nothing more matches it.
    std::string prompt() const;

private:
    // Where the search stands: a line of the history and the match's start
    // in it; `line` == npos while nothing has been found.
    struct Place {
        std::size_t line;
        std::size_t offset;
    };
    struct Snapshot {
        std::string query;
        Place place;
        bool failing;
    };

    // The next match from `from` back, `from` itself too when `including`.
    Step find_from(Place from, bool including);
    // The last match in `line` that starts at `last` or before it, at the
    // start of a character.
    bool match_in(std::size_t line, std::size_t last, std::size_t& found) const;

    std::vector<std::string> lines_;
    std::string edited_;
    std::size_t edited_cursor_;
    std::string query_;
    Place place_;
    bool failing_ = false;
    std::vector<Snapshot> undo_;
};

}  // namespace terminal
