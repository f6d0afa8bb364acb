/*
 * Asks for the build's editor only at a terminal; otherwise null means plain reading.
 */
#include "client/terminal/line_editor.h"

#include "os/console.h"

namespace client {

std::unique_ptr<LineReader> make_line_editor(std::ostream& console) {
    if (!os::at_terminal())
        return nullptr;
    return editor_of_this_build(console);
}

}  // namespace client
