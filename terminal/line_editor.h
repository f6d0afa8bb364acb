// The line editor at a terminal: one editor for every platform, reading
// keys from and drawing on the console it is given (editor_console.h),
// with the history, its search (Ctrl-R) and Tab's file names.
#pragma once

#include "net/socket_platform.h"
#include "terminal/editor_console.h"
#include "terminal/file_completion.h"
#include "terminal/history_file.h"
#include "terminal/history_search.h"
#include "terminal/line_model.h"
#include "terminal/line_reader.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string_view>

namespace terminal {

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
    enum class Outcome { line, ended, watched };

    // `out`: the console's stream, where the prompt's first rows and the
    // history's warnings go.
    LineEditor(std::unique_ptr<EditorConsole> console, std::ostream& out, const LineSyntax& syntax,
               const HistoryLocation& history);

    bool read_line(std::string_view prompt, std::string& line) override;
    // Reads a line as read_line() does, but returns `watched` as soon as
    // that handle can be read: the line being typed is kept, its display
    // left on a row above the cursor, and the next read goes on with it,
    // drawn anew below whatever the caller has shown meanwhile.
    Outcome read(std::string_view prompt, std::string& line, net::socket_handle watched);

private:
    enum class Step { editing, accepted, ended };

    Step edit(std::string& line, net::socket_handle watched, bool& watched_ready);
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
    void draw();
    void ring() { bell_ = true; }
    std::size_t cells_of(std::u32string_view text) const;

    std::unique_ptr<EditorConsole> console_;
    std::ostream& out_;
    const LineSyntax syntax_;
    const std::u32string fresh_prompt_;
    HistoryFile history_file_;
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
// lines are to be read plainly.
std::unique_ptr<LineReader> make_line_editor(std::ostream& console, const LineSyntax& syntax,
                                             LineReader& plain);

// This platform's console for the editor (editor_console_posix.cpp,
// editor_console_windows.cpp); null where the terminal draws nothing.
std::unique_ptr<EditorConsole> console_of_this_platform(std::ostream& console);

// What an editor shows before it draws a prompt: the history's warning, if
// one is due, and the prompt's rows before its last ("\nOk> " shows its
// newline first), which the editor never draws again. Returns that last
// row, or none when the console cannot be written (the input then ends).
std::optional<std::string_view> show_prompt_start(std::ostream& console, HistoryFile& history,
                                                  std::string_view prompt);

}  // namespace terminal
