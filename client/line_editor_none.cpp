// Built where no line editor library was found: lines are read plainly. At
// a terminal, one line says so, since the arrow keys then put escape bytes
// into the commands typed.
#include "client/line_reader.h"
#include "net/platform.h"
#include "net/texts.h"

#include <ostream>

namespace client {

std::unique_ptr<LineReader> make_line_editor(std::ostream& console) {
    if (net::console_is_interactive())
        console << texts::line_editing_off;
    return nullptr;
}

}  // namespace client
