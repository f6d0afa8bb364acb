// Which reader takes the lines at a terminal, and what each shows before
// its prompt.
#include "os/console.h"
#include "terminal/history_file.h"
#include "terminal/line_editor.h"

#include <ostream>

namespace terminal {
namespace {

// Lines read plainly at a terminal that draws nothing (TERM=dumb): the
// terminal's own line editing reads them, and each still goes into the
// history.
class RememberedLines : public LineReader {
public:
    RememberedLines(std::ostream& console, LineReader& plain)
        : console_(console), plain_(plain), history_(history_location_from_environment()) {}

    bool read_line(std::string_view prompt, std::string& line) override {
        const std::optional<std::string_view> last_row =
            show_prompt_start(console_, history_, prompt);
        if (!last_row || !plain_.read_line(*last_row, line))
            return false;
        history_.append(line);
        return true;
    }

private:
    std::ostream& console_;
    LineReader& plain_;
    HistoryFile history_;
};

}  // namespace

std::unique_ptr<LineReader> make_line_editor(std::ostream& console, const LineSyntax& syntax,
                                             LineReader& plain) {
    if (!os::at_terminal())
        return nullptr;
    std::unique_ptr<EditorConsole> editor_console = console_of_this_platform(console);
    if (!editor_console)
        return std::make_unique<RememberedLines>(console, plain);
    return std::make_unique<LineEditor>(std::move(editor_console), console, syntax,
                                        history_location_from_environment());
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
