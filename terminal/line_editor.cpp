#include "terminal/line_editor.h"

#include "terminal/cell_width.h"
#include "terminal/columns.h"
#include "terminal/messages.h"
#include "terminal/reply_interrupt.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace terminal {
namespace {

// The search's own keys (see HistorySearch).
HistorySearch::Press search_press(const Key& key) {
    using Press = HistorySearch::Press;
    if (key == Key::with_ctrl('r'))
        return Press::search_older;
    if (key == Key::named(Key::Name::backspace) || key == Key::with_ctrl('h'))
        return Press::backspace;
    if (key == Key::with_ctrl('g'))
        return Press::cancel;
    if (key == Key::named(Key::Name::escape))
        return Press::escape;
    return Press::other;
}

}  // namespace

LineEditor::LineEditor(std::unique_ptr<EditorConsole> console, std::ostream& out,
                       const LineSyntax& syntax, const HistoryLocation& history,
                       ReplyInterrupt* interrupt)
    : console_(std::move(console)),
      out_(out),
      syntax_(syntax),
      fresh_prompt_(console_->decode(syntax.fresh_prompt)),
      history_file_(history),
      interrupt_(interrupt) {
    for (const std::string& line : history_file_.lines())
        line_.add_to_history(console_->decode(line));
}

bool LineEditor::read_line(std::string_view prompt, std::string& line) {
    return read(prompt, line, Watch{}) == Outcome::line;
}

LineEditor::Outcome LineEditor::read(std::string_view prompt, std::string& line,
                                     const Watch& watch) {
    const std::optional<std::string_view> last_row = show_prompt_start(
        out_, history_file_, prompt, syntax_.fresh_prompt, [this] { return console_->row_open(); });
    if (!last_row)
        return Outcome::ended;
    // Given back however the read ends, a failed take too.
    struct GiveBack {
        EditorConsole& console;
        ~GiveBack() { console.give_back(); }
    } give_back{*console_};
    if (!console_->take())
        return Outcome::ended;
    // A Ctrl-C since the last line, before the keys were the editor's (the
    // console has them now), drops the line that was to be typed: a fresh
    // prompt stands on a row of its own, below what the terminal echoed.
    if (interrupt_ && interrupt_->noted()) {
        console_->write("\n");
        begin_fresh_line();
    } else {
        begin(console_->decode(*last_row));
    }
    const Step step = edit(line, watch);
    if (step == Step::watched) {
        search_.reset();  // the line as typed, not a match
        draw();
        console_->finish(U"", true);
        return Outcome::watched;
    }
    return step == Step::accepted ? Outcome::line : Outcome::ended;
}

LineEditor::Step LineEditor::edit(std::string& line, const Watch& watch) {
    net::socket_handle watched = watch.ended ? watch.socket : net::invalid_socket;
    for (;;) {
        // Keys typed ahead or pasted are all taken before the line is drawn,
        // and a bell rings once the line shows what it rings for.
        if (!console_->keys_waiting()) {
            draw();
            if (std::exchange(bell_, false))
                console_->beep();
        }
        const EditorConsole::Event event = console_->next(watched);
        switch (event.kind) {
            case EditorConsole::Event::Kind::key: {
                const Step step = on_key(event.key, line);
                if (step != Step::editing)
                    return step;
                break;
            }
            case EditorConsole::Event::Kind::resized:
            case EditorConsole::Event::Kind::resumed:
                break;  // drawn anew, where the console now has the prompt begin
            case EditorConsole::Event::Kind::interrupt:
                interrupted();
                break;
            case EditorConsole::Event::Kind::ended:
            case EditorConsole::Event::Kind::failed:
                console_->finish(U"", false);
                return Step::ended;
            case EditorConsole::Event::Kind::watched:
                if (watch.ended())
                    return Step::watched;
                watched = net::invalid_socket;  // bytes came: they wait for the next reply
                break;
        }
    }
}

LineEditor::Step LineEditor::on_key(const Key& key, std::string& line) {
    if (search_) {
        Step step = Step::editing;
        search_with(key, line, step);
        return step;
    }
    const bool after_ctrl_x = std::exchange(after_ctrl_x_, false);
    const std::optional<Action> action =
        after_ctrl_x ? action_after_ctrl_x(key) : action_for(key, console_->platform());
    if (!action) {
        if (after_ctrl_x)
            ring();
        return Step::editing;
    }
    return on_action(*action, key, line);
}

LineEditor::Step LineEditor::on_action(const Action& action, const Key& key, std::string& line) {
    switch (action.command) {
        case Command::edit:
            apply(action.edit);
            break;
        case Command::insert:
            insert(key.character);
            break;
        case Command::complete:
            complete();
            break;
        case Command::accept:
            return accept(line);
        case Command::delete_or_end:
            if (line_.text().empty())
                return end_input(key);
            apply(Edit::delete_forward);
            break;
        case Command::search_older:
            start_search();
            break;
        case Command::clear_screen:
            console_->clear_screen();
            break;
        case Command::ctrl_x:
            after_ctrl_x_ = true;
            break;
        case Command::interrupt:
            interrupted();
            break;
    }
    return Step::editing;
}

LineEditor::Step LineEditor::accept(std::string& line) {
    draw();
    console_->finish(U"", true);
    line = console_->encode(line_.accept()).value_or(std::string());
    console_->writing_history([&] { history_file_.append(line); });
    return Step::accepted;
}

// Ctrl-D (or Ctrl-Z at the Windows console) on an empty line: shown where
// it was typed, and the run's last newline ends its row.
LineEditor::Step LineEditor::end_input(const Key& key) {
    draw();
    console_->finish(std::u32string{U'^', static_cast<char32_t>(key.character - U'a' + U'A')},
                     false);
    return Step::ended;
}

// A character that the console's encoding has no form for is refused.
void LineEditor::insert(char32_t character) {
    if (!console_->encode(std::u32string(1, character)) || !line_.type(character))
        ring();
}

void LineEditor::apply(Edit edit) {
    if (!line_.apply(edit))
        ring();
}

// The search runs over the line and the history as the console's
// encoding has them, as the server is sent them.
void LineEditor::start_search() {
    std::vector<std::string> lines;
    for (const std::u32string& line : line_.history())
        lines.push_back(console_->encode(line).value_or(std::string()));
    const std::u32string& text = line_.text();
    search_.emplace(
        std::move(lines), console_->encode(text).value_or(std::string()),
        console_->encode(text.substr(0, line_.cursor())).value_or(std::string()).size());
}

// One key during the search: it searches on, or ends the search, which
// keeps the line found (Up and Down go on from there) and may then act as
// the key does.
void LineEditor::search_with(const Key& key, std::string& line, Step& step) {
    const std::optional<Action> action = action_for(key, console_->platform());
    if (action && action->command == Command::interrupt) {
        interrupted();
        return;
    }
    HistorySearch::Step result{HistorySearch::State::searching, false};
    if (key.is_text()) {
        const std::optional<std::string> bytes = console_->encode(std::u32string(1, key.character));
        if (!bytes) {
            ring();
            return;
        }
        result = search_->type(*bytes);
    } else {
        result = search_->press(search_press(key));
    }
    if (result.bell)
        ring();
    switch (result.state) {
        case HistorySearch::State::searching:
            return;
        case HistorySearch::State::cancelled:
            end_search(false);
            return;
        case HistorySearch::State::ended:
            end_search(true);
            return;
        case HistorySearch::State::ended_then_act:
            end_search(true);
            step = on_key(key, line);
            return;
    }
}

void LineEditor::end_search(bool keep_found) {
    if (keep_found && search_->found() != std::string::npos) {
        const std::string& found = search_->line();
        line_.recall_at(
            search_->found(),
            console_->decode(std::string_view(found).substr(0, search_->cursor())).size());
    }
    search_.reset();
}

// A Tab becomes what it does: a tab, the rest of a file name, or the list
// of the names that fit. Text goes into the line as text, never as keys.
void LineEditor::complete() {
    const std::optional<std::string> before =
        console_->encode(line_.text().substr(0, line_.cursor()));
    if (!before) {
        ring();
        return;
    }
    const Completion completion = tab_.press(*before, syntax_.name_start(*before));
    if (!completion.choices.empty()) {
        list(completion.choices);
        return;
    }
    if (!completion.insert.empty())
        line_.insert(console_->decode(completion.insert));
    if (completion.insert.empty() || completion.several)
        ring();  // nothing fits, or nothing more in common
}

// The names below the line, and the line again below them; where they
// would take more than the screen, only once the user says so.
void LineEditor::list(const std::vector<std::string>& choices) {
    draw();
    console_->finish(U"", true);
    const std::string text = in_columns(choices, static_cast<int>(console_->columns()));
    const auto rows = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (rows < console_->rows() || ask_to_list(choices.size()))
        console_->write(text);
    begin_fresh_line();
}

// As the shells ask it: y or a space lists, n, Backspace, Esc or Ctrl-G
// does not; any other key rings.
bool LineEditor::ask_to_list(std::size_t count) {
    console_->write(messages::display_all(count));
    for (;;) {
        const EditorConsole::Event event = console_->next(net::invalid_socket);
        if (event.kind == EditorConsole::Event::Kind::resized ||
            event.kind == EditorConsole::Event::Kind::resumed)
            continue;
        const Key& key = event.key;
        const bool yes =
            event.kind == EditorConsole::Event::Kind::key &&
            (key == Key::typed(U'y') || key == Key::typed(U'Y') || key == Key::typed(U' '));
        const bool no = event.kind != EditorConsole::Event::Kind::key || key == Key::typed(U'n') ||
                        key == Key::typed(U'N') || key == Key::named(Key::Name::backspace) ||
                        key == Key::named(Key::Name::escape) || key == Key::with_ctrl('g');
        if (yes || no) {
            console_->write("\n");
            return yes;
        }
        console_->beep();
    }
}

// Ctrl-C: the line typed so far is dropped, below the whole of it, and a
// fresh prompt stands.
void LineEditor::interrupted() {
    search_.reset();
    after_ctrl_x_ = false;
    draw();  // the search's row goes
    console_->finish(U"^C", true);
    line_.drop();
    begin_fresh_line();
}

// The prompt the reply began (its "O") is drawn whole.
void LineEditor::begin(const std::u32string& row) {
    const std::size_t before = fresh_prompt_.size() - std::min(row.size(), fresh_prompt_.size());
    const bool part_of_fresh =
        row.size() <= fresh_prompt_.size() && fresh_prompt_.compare(before, row.size(), row) == 0;
    prompt_ = part_of_fresh ? fresh_prompt_ : row;
    console_->begin_line(
        part_of_fresh ? cells_of(fresh_prompt_.substr(0, before), console_->cell_width()) : 0);
}

void LineEditor::begin_fresh_line() {
    prompt_ = fresh_prompt_;
    console_->begin_row();
}

void LineEditor::draw() {
    Shown shown;
    shown.prompt = prompt_;
    if (search_) {
        const std::string& found = search_->line();
        shown.line = console_->decode(found);
        shown.cursor =
            console_->decode(std::string_view(found).substr(0, search_->cursor())).size();
        shown.below.push_back(console_->decode(search_->prompt()));
    } else {
        shown.line = line_.text();
        shown.cursor = line_.cursor();
    }
    console_->draw(
        lay_out(shown, console_->start_column(), console_->columns(), console_->cell_width()));
}

}  // namespace terminal
