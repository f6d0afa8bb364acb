// The line editor at a terminal: one editor for every platform, reading
// keys from and drawing on the console it is given (editor_console.h),
// with the history, its search (Ctrl-R) and Tab's file names.
#pragma once

#include "terminal/editor_console.h"
#include "terminal/file_completion.h"
#include "terminal/history_file.h"
#include "terminal/history_search.h"
#include "terminal/line_model.h"
#include "terminal/line_reader.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string_view>

namespace terminal {

class ReplyInterrupt;

// What the conversation tells the line editor about its lines.
struct LineSyntax {
    // The prompt, as it stands after Ctrl-C has dropped the line being
    // typed: whatever part of it a reply left on the screen, the editor
    // draws it whole.
    std::string_view fresh_prompt;
    // Where the file name that Tab completes begins in `line`; npos where
    // the line names no file.
    std::size_t (*name_start)(std::string_view line);
};

// Lines read at a terminal, as the keys table of docs/usage.md says. The
// prompt is drawn from the column where it stands, and nothing left of it
// is ever drawn over: not by an edit, a redraw, a resize, a list of names,
// the search, Ctrl-C or a resume.
class LineEditor : public LineReader {
public:
    // `out`: the console's stream, where the prompt's first rows and the
    // history's warnings go.
    // `interrupt`, where there is one: a Ctrl-C that it noted before a
    // read had the keys drops the line that was to be typed.
    LineEditor(std::unique_ptr<EditorConsole> console, std::ostream& out, const LineSyntax& syntax,
               const HistoryLocation& history, ReplyInterrupt* interrupt = nullptr);

    bool read_line(std::string_view prompt, std::string& line) override;
    // Reads a line as read_line() does, but returns `watched` as soon as
    // the watched connection has ended: the line being typed is kept, its
    // display left as typed on the rows above the cursor, and a next read
    // would go on with it, drawn anew below whatever the caller has shown
    // meanwhile.
    Outcome read(std::string_view prompt, std::string& line, const Watch& watch) override;

private:
    enum class Step { editing, accepted, ended, watched };

    Step edit(std::string& line, const Watch& watch);
    Step on_key(const Key& key, std::string& line);
    Step on_action(const Action& action, const Key& key, std::string& line);
    Step accept(std::string& line);
    Step end_input(const Key& key);
    void insert(char32_t character);
    void apply(Edit edit);
    void start_search();
    void search_with(const Key& key, std::string& line, Step& step);
    void end_search(bool keep_found);
    void complete();
    void list(const std::vector<std::string>& choices);
    bool ask_to_list(std::size_t count);
    void interrupted();
    void begin_fresh_line();
    void begin(const std::u32string& row);
    void draw();
    void ring() { bell_ = true; }

    std::unique_ptr<EditorConsole> console_;
    std::ostream& out_;
    const LineSyntax syntax_;
    const std::u32string fresh_prompt_;
    HistoryFile history_file_;
    ReplyInterrupt* const interrupt_;
    LineModel line_;
    std::u32string prompt_;
    TabPresses tab_;
    std::optional<HistorySearch> search_;  // while Ctrl-R searches
    bool after_ctrl_x_ = false;
    bool bell_ = false;  // due once the line is drawn
};

// The line editor for this run where a person types at the terminal
// (standard input and output both a terminal): this platform's console
// under the editor, or, at a terminal that says it draws nothing (TERM
// dumb or unset), `plain` with the lines kept in the history. Null where
// lines are to be read plainly. `interrupt`: the session's Ctrl-C (see
// LineEditor), made before, so that the editor's own handling comes first
// where the platform asks handlers in turn.
std::unique_ptr<LineReader> make_line_editor(std::ostream& console, const LineSyntax& syntax,
                                             LineReader& plain, ReplyInterrupt* interrupt);

// This platform's console for the editor (editor_console_posix.cpp,
// editor_console_windows.cpp); null where the terminal draws nothing.
std::unique_ptr<EditorConsole> console_of_this_platform(std::ostream& console);

// What an editor shows before it draws a prompt: the prompt's rows before
// its last ("\nOk> " shows its newline first), which the editor never
// draws again, and the history's warning, if one is due, on a row of its
// own (`row_open` tells whether the reply's text stands on the row). Returns
// the row to draw: the prompt's last, or below a warning the whole `fresh`
// prompt; none when the console cannot be written (the input then ends).
std::optional<std::string_view> show_prompt_start(std::ostream& console, HistoryFile& history,
                                                  std::string_view prompt, std::string_view fresh,
                                                  const std::function<bool()>& row_open);

}  // namespace terminal
