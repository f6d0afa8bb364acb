#include "client/terminal/line_editor.h"

#include "net/platform.h"

namespace client {

std::unique_ptr<LineReader> make_line_editor(std::ostream& console) {
    if (!net::console_is_interactive())
        return nullptr;
    return editor_of_this_build(console);
}

}  // namespace client
