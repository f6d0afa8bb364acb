// Which reader takes the lines at a terminal, and what each shows before
// its prompt.
#include "os/console.h"
#include "terminal/console_row.h"
#include "terminal/history_file.h"
#include "terminal/line_editor.h"
#include "terminal/reply_interrupt.h"

#include <ostream>

namespace terminal {
namespace {

// Lines read plainly at a terminal that draws nothing (TERM=dumb): the
// terminal's own line editing reads them, and each still goes into the
// history. A Ctrl-C while one is typed is the terminal's: its line mode
// drops what was typed, and the line read is the one typed after it, whose
// reply it must not skip.
class RememberedLines : public LineReader {
public:
    RememberedLines(std::ostream& console, LineReader& plain, std::string_view fresh_prompt,
                    ReplyInterrupt* interrupt)
        : console_(console),
          row_(console.rdbuf()),
          plain_(plain),
          fresh_prompt_(fresh_prompt),
          interrupt_(interrupt),
          history_(history_location_from_environment()) {
        console_.rdbuf(&row_);
    }
    ~RememberedLines() override { console_.rdbuf(row_.target()); }
    RememberedLines(const RememberedLines&) = delete;
    RememberedLines& operator=(const RememberedLines&) = delete;

    bool read_line(std::string_view prompt, std::string& line) override {
        const std::optional<std::string_view> last_row =
            show_prompt_start(console_, history_, prompt, fresh_prompt_,
                              [this] { return !row_.open_row().empty() || row_.long_row(); });
        const bool read = last_row && plain_.read_line(*last_row, line);
        row_.row_ended();  // the terminal echoed the line and its end
        if (interrupt_)
            interrupt_->noted();
        if (!read)
            return false;
        history_.append(line);
        return true;
    }

private:
    std::ostream& console_;
    ConsoleRow row_;  // the row the reply left open
    LineReader& plain_;
    const std::string_view fresh_prompt_;
    ReplyInterrupt* const interrupt_;
    HistoryFile history_;
};

}  // namespace

std::unique_ptr<LineReader> make_line_editor(std::ostream& console, const LineSyntax& syntax,
                                             LineReader& plain, ReplyInterrupt* interrupt) {
    if (!os::at_terminal())
        return nullptr;
    std::unique_ptr<EditorConsole> editor_console = console_of_this_platform(console);
    if (!editor_console)
        return std::make_unique<RememberedLines>(console, plain, syntax.fresh_prompt, interrupt);
    return std::make_unique<LineEditor>(std::move(editor_console), console, syntax,
                                        history_location_from_environment(), interrupt);
}

std::optional<std::string_view> show_prompt_start(std::ostream& console, HistoryFile& history,
                                                  std::string_view prompt, std::string_view fresh,
                                                  const std::function<bool()>& row_open) {
    const std::size_t last_row = prompt.rfind('\n') + 1;  // 0 when there is none
    console << prompt.substr(0, last_row);
    std::string_view row = prompt.substr(last_row);
    const std::string warning = history.take_warning();
    if (!warning.empty()) {
        if (row_open())
            console << '\n';
        console << warning << '\n';
        row = fresh;  // what the reply showed of the prompt stands above
    }
    if (!console.flush())
        return std::nullopt;
    return row;
}

}  // namespace terminal
