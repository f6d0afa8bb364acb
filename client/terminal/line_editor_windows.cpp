// On Windows the console itself edits the line being typed and keeps this
// run's history: lines are read plainly.
#include "client/terminal/line_editor.h"

namespace client {

std::unique_ptr<LineReader> editor_of_this_build(std::ostream&) {
    return nullptr;
}

}  // namespace client
