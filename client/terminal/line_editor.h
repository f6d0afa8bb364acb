#pragma once

#include "client/line_reader.h"

#include <iosfwd>
#include <memory>

namespace client {

// The line editor for this run: this build's own where a person types at
// the terminal (standard input and output both a terminal); null where
// lines are to be read plainly.
std::unique_ptr<LineReader> make_line_editor(std::ostream& console);

// This build's line editor: libedit's, the Windows console's own (over its
// input events), or none (a build without libedit says so once). Each is
// a source of its own, chosen by the build.
std::unique_ptr<LineReader> editor_of_this_build(std::ostream& console);

}  // namespace client
