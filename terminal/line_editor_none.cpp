// Built where no line editor library was found: lines are read plainly. At
// a terminal, one line says so, since the arrow keys then put escape bytes
// into the commands typed.
#include "terminal/line_editor.h"
#include "terminal/messages.h"

#include <ostream>

namespace terminal {

std::unique_ptr<LineReader> editor_of_this_build(std::ostream& console, const LineSyntax&) {
    console << messages::line_editing_off;
    return nullptr;
}

}  // namespace terminal
