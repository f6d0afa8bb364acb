#pragma once

#include "client/line_reader.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string_view>

namespace client {

// The line editor for this run: this build's own where a person types at
// the terminal (standard input and output both a terminal); null where
// lines are to be read plainly.
std::unique_ptr<LineReader> make_line_editor(std::ostream& console);

// This build's line editor: libedit's, the Windows console's own (over its
// input events), or none (a build without libedit says so once). Each is
// a source of its own, chosen by the build.
std::unique_ptr<LineReader> editor_of_this_build(std::ostream& console);

class HistoryFile;

// What an editor shows before it draws a prompt: the history's warning, if
// one is due, and the prompt's rows before its last ("\nOk> " shows its
// newline first), which the editor never draws again. Returns that last
// row, or none when the console cannot be written (the input then ends).
std::optional<std::string_view> show_prompt_start(std::ostream& console, HistoryFile& history,
                                                  std::string_view prompt);

}  // namespace client
