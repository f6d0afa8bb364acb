// Built where no line editor library is at hand: lines are read plainly.
#include "client/line_reader.h"

namespace client {

std::unique_ptr<LineReader> make_line_editor(std::ostream&) {
    return nullptr;
}

}  // namespace client
