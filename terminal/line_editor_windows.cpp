// The line editor at the Windows console, over its input events: the keys
// of the POSIX terminal's editor, characters as the console's code page
// has them (one that it cannot encode is refused with a bell, rather than
// sent as "?"), Ctrl-C to drop the line being typed, file names completed
// after ">", a history that lasts between runs, and the line drawn again
// when the window is resized. The console's mode is the editor's only while
// a line is edited.
#include "os/console.h"
#include "terminal/code_page_windows.h"
#include "terminal/columns.h"
#include "terminal/console_control_windows.h"
#include "terminal/console_keys_windows.h"
#include "terminal/console_line_windows.h"
#include "terminal/file_completion.h"
#include "terminal/history_file.h"
#include "terminal/history_search.h"
#include "terminal/line_editor.h"
#include "terminal/line_model.h"

#include <windows.h>

#include <deque>
#include <mutex>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace terminal {
namespace {

DWORD mode_of(HANDLE input) {
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    return mode;
}

// The editor's mode for as long as it lives: every key as an event (no
// line of the console's own, no echo, Ctrl-C as a key), and resizes told.
// The user's choice of quick edit (selecting with the mouse) stays.
class EditorMode {
public:
    EditorMode(HANDLE input, DWORD user_mode) : input_(input), user_mode_(user_mode) {
        const DWORD kept = ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE;
        SetConsoleMode(input_, (user_mode & kept) | ENABLE_WINDOW_INPUT);
    }
    ~EditorMode() { SetConsoleMode(input_, user_mode_); }
    EditorMode(const EditorMode&) = delete;
    EditorMode& operator=(const EditorMode&) = delete;

private:
    HANDLE input_;
    DWORD user_mode_;
};

// Says that a line is being edited, for as long as it lives.
class Editing {
public:
    explicit Editing(ConsoleControl& control) : control_(control) { control_.editing(true); }
    ~Editing() { control_.editing(false); }
    Editing(const Editing&) = delete;
    Editing& operator=(const Editing&) = delete;

private:
    ConsoleControl& control_;
};

void ring_bell(HANDLE output) {
    DWORD written = 0;
    WriteConsoleW(output, L"\a", 1, &written, nullptr);
}

class ConsoleEditor : public LineReader {
public:
    ConsoleEditor(std::ostream& console, const LineSyntax& syntax);

    bool read_line(std::string_view prompt, std::string& line) override;

private:
    enum class Outcome { editing, accepted, ended };

    Outcome edit_line();
    Outcome take(const INPUT_RECORD& record);
    Outcome take(const Typed& typed);
    Outcome take(Key key);
    std::optional<char32_t> whole_character(char32_t unit);
    void insert(char32_t character);
    void start_search();
    void put_found();
    void show_search(bool bell);
    Outcome search_with(const Typed& typed);
    void complete();
    void interrupted();
    void begin_line(const std::u32string& prompt);
    void remember(const std::string& line);

    std::ostream& console_;
    const LineSyntax syntax_;
    HANDLE input_;
    HANDLE output_;
    DWORD user_mode_;
    const unsigned code_page_;
    ConsoleControl control_;
    HistoryFile history_file_;
    LineModel line_;
    ConsoleLine view_;
    char32_t high_surrogate_ = 0;  // the first half of a character, until its second comes
    TabPresses tab_;
    std::string accepted_;
    std::optional<HistorySearch> search_;  // while Ctrl-R searches
    std::deque<INPUT_RECORD> pending_;     // read, not yet taken: typed ahead of the line
};

ConsoleEditor::ConsoleEditor(std::ostream& console, const LineSyntax& syntax)
    : console_(console),
      syntax_(syntax),
      input_(GetStdHandle(STD_INPUT_HANDLE)),
      output_(GetStdHandle(STD_OUTPUT_HANDLE)),
      user_mode_(mode_of(input_)),
      code_page_(console_code_page()),
      control_(input_, user_mode_),
      history_file_(history_location_from_environment()),
      view_(output_) {
    for (const std::string& line : history_file_.lines())
        line_.add_to_history(decoded(line, code_page_));
}

bool ConsoleEditor::read_line(std::string_view prompt, std::string& line) {
    const std::optional<std::string_view> last_row =
        show_prompt_start(console_, history_file_, prompt);
    if (!last_row)
        return false;
    EditorMode mode(input_, user_mode_);
    Editing editing(control_);
    begin_line(decoded(*last_row, code_page_));
    if (edit_line() == Outcome::ended)
        return false;
    line = std::move(accepted_);
    return true;
}

void ConsoleEditor::begin_line(const std::u32string& prompt) {
    view_.begin(prompt);
    view_.draw(line_);
}

ConsoleEditor::Outcome ConsoleEditor::edit_line() {
    const HANDLE waits[] = {input_, control_.interrupted()};
    for (;;) {
        // Keys read after the line before had ended are this line's.
        while (!pending_.empty()) {
            const INPUT_RECORD record = pending_.front();
            pending_.pop_front();
            const Outcome outcome = take(record);
            if (outcome != Outcome::editing)
                return outcome;
        }
        // What has come is read at once; the wait is for what has not.
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(input_, &waiting))
            return Outcome::ended;
        const DWORD woken =
            waiting ? WAIT_OBJECT_0 : WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0 + 1) {
            interrupted();
            continue;
        }
        INPUT_RECORD records[64];
        DWORD count = 0;
        if (woken != WAIT_OBJECT_0 || !ReadConsoleInputW(input_, records, 64, &count))
            return Outcome::ended;
        pending_.insert(pending_.end(), records, records + count);
    }
}

ConsoleEditor::Outcome ConsoleEditor::take(const INPUT_RECORD& record) {
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        view_.resized(line_);
        return Outcome::editing;
    }
    if (record.EventType != KEY_EVENT)
        return Outcome::editing;
    const Typed typed = typed_key(record.Event.KeyEvent);
    Outcome outcome = Outcome::editing;
    for (WORD repeat = 0;
         repeat < record.Event.KeyEvent.wRepeatCount && outcome == Outcome::editing; ++repeat)
        outcome = take(typed);
    return outcome;
}

ConsoleEditor::Outcome ConsoleEditor::take(const Typed& typed) {
    if (search_)
        return search_with(typed);
    switch (typed.kind) {
        case Typed::Kind::nothing:
            return Outcome::editing;
        case Typed::Kind::character:
            if (const std::optional<char32_t> character = whole_character(typed.character))
                insert(*character);
            break;
        case Typed::Kind::key:
            return take(typed.key);
        case Typed::Kind::edit:
            line_.apply(typed.edit);
            break;
        case Typed::Kind::complete:
            complete();
            break;
        case Typed::Kind::interrupt:
            interrupted();
            return Outcome::editing;
        case Typed::Kind::end:
            if (line_.text().empty()) {
                view_.finish(line_);
                return Outcome::ended;
            }
            line_.apply(Edit::delete_forward);
            break;
    }
    view_.draw(line_);
    return Outcome::editing;
}

ConsoleEditor::Outcome ConsoleEditor::take(Key key) {
    if (key == Key::enter) {
        view_.finish(line_);
        accepted_ = encoded(line_.accept(), code_page_).value_or(std::string());
        remember(accepted_);
        return Outcome::accepted;
    }
    if (key == Key::search_older) {
        start_search();
        return Outcome::editing;
    }
    if (const std::optional<Edit> edit = edit_for(key))
        line_.apply(*edit);
    view_.draw(line_);
    return Outcome::editing;
}

// A character whose second half has not come yet is held.
std::optional<char32_t> ConsoleEditor::whole_character(char32_t unit) {
    if (unit >= 0xD800 && unit < 0xDC00) {
        high_surrogate_ = unit;
        return std::nullopt;
    }
    const char32_t high = std::exchange(high_surrogate_, 0);
    if (unit < 0xDC00 || unit > 0xDFFF)
        return unit;
    if (!high)
        return std::nullopt;
    return 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00);
}

// A character that the code page has no form for is refused.
void ConsoleEditor::insert(char32_t character) {
    if (!encoded(std::u32string(1, character), code_page_) || !line_.insert(character))
        ring_bell(output_);
}

// The search runs over the line and the history as the code page has
// them, as the server is sent them.
void ConsoleEditor::start_search() {
    const std::u32string& text = line_.text();
    std::vector<std::string> lines;
    for (const std::u32string& line : line_.history())
        lines.push_back(encoded(line, code_page_).value_or(std::string()));
    search_.emplace(
        std::move(lines), encoded(text, code_page_).value_or(std::string()),
        encoded(text.substr(0, line_.cursor()), code_page_).value_or(std::string()).size());
    show_search(false);
}

// The line that the search shows, with the cursor where the search has it.
void ConsoleEditor::put_found() {
    const std::string& found = search_->line();
    line_.replace(decoded(found, code_page_),
                  decoded(std::string_view(found).substr(0, search_->cursor()), code_page_).size());
}

void ConsoleEditor::show_search(bool bell) {
    put_found();
    view_.draw(line_, decoded(search_->prompt(), code_page_));
    if (bell)
        ring_bell(output_);
}

// One key during the search: it searches on, or ends the search, which
// keeps the line found and may then act as the key does.
ConsoleEditor::Outcome ConsoleEditor::search_with(const Typed& typed) {
    HistorySearch::Step step = HistorySearch::press_other();
    if (typed.kind == Typed::Kind::nothing)
        return Outcome::editing;
    if (typed.kind == Typed::Kind::key) {
        step = search_->press(typed.key);
    } else if (typed.kind == Typed::Kind::character) {
        const std::optional<char32_t> character = whole_character(typed.character);
        const std::optional<std::string> bytes =
            character ? encoded(std::u32string(1, *character), code_page_) : std::nullopt;
        if (!bytes) {
            if (character)
                ring_bell(output_);
            return Outcome::editing;
        }
        step = search_->type(*bytes);
    }
    if (step.state == HistorySearch::State::searching) {
        show_search(step.bell);
        return Outcome::editing;
    }
    put_found();
    search_.reset();
    view_.draw(line_);
    return step.state == HistorySearch::State::ended_then_act ? take(typed) : Outcome::editing;
}

// A Tab becomes what it does: a tab, the rest of a file name, or the list
// of the names that fit. Text goes into the line as text, never as keys.
void ConsoleEditor::complete() {
    const std::optional<std::string> before =
        encoded(line_.text().substr(0, line_.cursor()), code_page_);
    if (!before) {
        ring_bell(output_);
        return;
    }
    const Completion completion = tab_.press(*before, syntax_.name_start(*before));
    if (!completion.choices.empty()) {
        view_.finish(line_);
        console_ << in_columns(completion.choices, os::terminal_columns());
        console_.flush();
        begin_line(decoded(syntax_.fresh_prompt, code_page_));
        return;
    }
    line_.insert(decoded(completion.insert, code_page_));
    if (completion.insert.empty() || completion.several)
        ring_bell(output_);  // nothing fits, or nothing more in common
}

// Ctrl-C: the line typed so far is dropped, a fresh prompt stands.
void ConsoleEditor::interrupted() {
    if (search_) {
        search_.reset();
        view_.draw(line_);  // the search's row goes
    }
    view_.to_end(line_);
    console_ << "^C\n";
    console_.flush();
    line_.drop();
    begin_line(decoded(syntax_.fresh_prompt, code_page_));
}

void ConsoleEditor::remember(const std::string& line) {
    std::lock_guard<std::mutex> whole_lines(control_.between_writes());
    history_file_.append(line);
}

}  // namespace

std::unique_ptr<LineReader> editor_of_this_build(std::ostream& console, const LineSyntax& syntax) {
    return std::make_unique<ConsoleEditor>(console, syntax);
}

}  // namespace terminal
