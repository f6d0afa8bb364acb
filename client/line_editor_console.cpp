// On Windows the console itself edits the line being typed and keeps this
// run's history: lines are read plainly.
#include "client/line_reader.h"

namespace client {

std::unique_ptr<LineReader> make_line_editor(std::ostream&) {
    return nullptr;
}

}  // namespace client
