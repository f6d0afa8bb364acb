#include "os/console.h"
#include "terminal/status_line.h"

namespace terminal {

// The console echoes no key while no one reads it, and takes no VT
// sequence in the mode it is left in: the line is written over.
StatusLine::Terminal StatusLine::Terminal::console() {
    return {os::terminal_columns, os::console_in_foreground, false, {}, {}};
}

}  // namespace terminal
