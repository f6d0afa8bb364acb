#include "terminal/line_editor.h"

#include "os/console.h"
#include "terminal/history_file.h"

#include <ostream>

namespace terminal {

std::unique_ptr<LineReader> make_line_editor(std::ostream& console, const LineSyntax& syntax) {
    if (!os::at_terminal())
        return nullptr;
    return editor_of_this_build(console, syntax);
}

std::optional<std::string_view> show_prompt_start(std::ostream& console, HistoryFile& history,
                                                  std::string_view prompt) {
    const std::string warning = history.take_warning();
    if (!warning.empty())
        console << warning << '\n';
    const std::size_t last_row = prompt.rfind('\n') + 1;  // 0 when there is none
    if (!(console << prompt.substr(0, last_row)).flush())
        return std::nullopt;
    return prompt.substr(last_row);
}

}  // namespace terminal
