#pragma once

#include "terminal/line_reader.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string_view>

namespace terminal {

// What the conversation tells the line editor about its lines.
struct LineSyntax {
    // The prompt that stands after Ctrl-C has dropped the line being typed.
    std::string_view fresh_prompt;
    // Where the file name that Tab completes begins in `line`; npos where
    // the line names no file.
    std::size_t (*name_start)(std::string_view line);
};

// The line editor for this run: this build's own where a person types at
// the terminal (standard input and output both a terminal); null where
// lines are to be read plainly.
std::unique_ptr<LineReader> make_line_editor(std::ostream& console, const LineSyntax& syntax);

// This build's line editor: libedit's, the Windows console's own (over its
// input events), or none (a build without libedit says so once). Each is
// a source of its own, chosen by the build.
std::unique_ptr<LineReader> editor_of_this_build(std::ostream& console, const LineSyntax& syntax);

class HistoryFile;

// What an editor shows before it draws a prompt: the history's warning, if
// one is due, and the prompt's rows before its last ("\nOk> " shows its
// newline first), which the editor never draws again. Returns that last
// row, or none when the console cannot be written (the input then ends).
std::optional<std::string_view> show_prompt_start(std::ostream& console, HistoryFile& history,
                                                  std::string_view prompt);

}  // namespace terminal
