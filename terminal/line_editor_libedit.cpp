// The line editor at a terminal, on libedit: characters in the user's own
// encoding, keys bound as people expect and no escape bytes in a command,
// file names completed after ">" as text, a history search of our own,
// Ctrl-C to drop the line being typed, the terminal given back on a signal
// and taken again after a stop, and a history that lasts between runs.
// Only built where libedit is found.
#include "os/console.h"
#include "terminal/columns.h"
#include "terminal/display_text.h"
#include "terminal/encoding.h"
#include "terminal/file_completion.h"
#include "terminal/history_file.h"
#include "terminal/history_search.h"
#include "terminal/key_decoder.h"
#include "terminal/line_editor.h"
#include "terminal/messages.h"
#include "terminal/prompt_signals_posix.h"
#include "terminal/typed_keys_posix.h"

#include <histedit.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <ostream>
#include <vector>

namespace terminal {
namespace {

// Pushed back by the history search, so that the editor calls it again for
// the next key once it has drawn the search: a form that no key has.
const std::wstring search_goes_on = [] {
    const std::string form = spare_form();  // plain ASCII
    return std::wstring(form.begin(), form.end());
}();

// A character's bytes in the user's encoding; none where it has none.
std::string bytes_of(wchar_t character) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, character, &state);
    return length == static_cast<std::size_t>(-1) ? std::string() : std::string(bytes, length);
}

// One key as the editor reads it: a key's form (Ctrl-X and a letter), and
// Alt with a character, come in two characters. False when the read fails.
bool read_key(EditLine* editor, std::u32string& pressed) {
    wchar_t read = 0;
    do {
        if (el_wgetc(editor, &read) != 1)
            return false;
        pressed += static_cast<char32_t>(read);
    } while (pressed.size() == 1 && (begins_form(pressed[0]) || pressed[0] == U'\x1b'));
    return true;
}

class LineEditor : public LineReader {
public:
    LineEditor(std::ostream& console, const LineSyntax& syntax);
    ~LineEditor() override;
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    bool read_line(std::string_view prompt, std::string& line) override;

private:
    static LineEditor& of(EditLine* editor) {
        void* self = nullptr;
        el_get(editor, EL_CLIENTDATA, &self);
        return *static_cast<LineEditor*>(self);
    }
    static char* prompt_of(EditLine* editor) { return of(editor).prompt_.data(); }
    static int read_character(EditLine* editor, wchar_t* character) {
        return of(editor).next_character(*character);
    }
    static unsigned char complete(EditLine* editor, int) { return of(editor).complete_here(); }
    static unsigned char search(EditLine* editor, int) { return of(editor).start_search(); }
    static unsigned char search_key(EditLine* editor, int) { return of(editor).next_search_key(); }

    void load_history();
    void bind_keys();
    bool edit_line(std::string& line);
    int next_character(wchar_t& character);
    void take_terminal_again();
    unsigned char complete_here();
    unsigned char start_search();
    unsigned char show_search(bool bell);
    unsigned char next_search_key();
    unsigned char end_search();
    std::vector<std::string> history_lines();
    void put_line(const std::string& text, std::size_t cursor, const std::string& below);
    void remember(const std::string& line);

    std::ostream& console_;
    const LineSyntax syntax_;
    termios user_mode_{};  // the terminal as the user had it
    HistoryFile history_file_;
    EditLine* editor_ = nullptr;
    History* history_ = nullptr;
    std::string prompt_;
    TypedKeys typed_{STDIN_FILENO};
    TabPresses tab_;
    std::optional<HistorySearch> search_;  // while Ctrl-R searches
    PromptSignals* signals_ = nullptr;     // while a line is being edited
    bool interrupted_ = false;
};

LineEditor::LineEditor(std::ostream& console, const LineSyntax& syntax)
    : console_(console), syntax_(syntax), history_file_(history_location_from_environment()) {
    ::tcgetattr(STDIN_FILENO, &user_mode_);
    UserEncodingScope in_user_encoding;
    editor_ = el_init("console-client", stdin, stdout, stderr);
    history_ = history_init();
    load_history();
    // The editor's own signal handling (EL_SIGNAL) stays off, as it is
    // unless asked for: it would pass each signal on to the whole process
    // group. PromptSignals handles them instead.
    el_set(editor_, EL_EDITOR, "emacs");
    el_set(editor_, EL_HIST, history, history_);
    el_set(editor_, EL_CLIENTDATA, this);
    el_set(editor_, EL_PROMPT, &LineEditor::prompt_of);
    el_set(editor_, EL_GETCFN, &LineEditor::read_character);
    bind_keys();
}

LineEditor::~LineEditor() {
    // The editor's end gives the terminal back with a flush that drops
    // what was typed ahead for the next program (the shell); with editing
    // off it leaves the terminal alone, and it is given back here instead.
    el_set(editor_, EL_EDITMODE, 0);
    el_end(editor_);
    history_end(history_);
    give_back_terminal(STDIN_FILENO, user_mode_);
}

// Every line of the file stays reachable: a byte that is no character of
// the user's encoding would make the editor stop at that line.
void LineEditor::load_history() {
    HistEvent event;
    history(history_, &event, H_SETSIZE, static_cast<int>(HistoryFile::keep));
    history(history_, &event, H_SETUNIQUE, 1);
    for (const std::string& line : history_file_.lines())
        history(history_, &event, H_ENTER, decodable(line).c_str());
}

void LineEditor::bind_keys() {
    const std::pair<std::string, const char*> bindings[] = {
        {form_of(Key::up), "ed-prev-history"},
        {form_of(Key::down), "ed-next-history"},
        {form_of(Key::right), "ed-next-char"},
        {form_of(Key::left), "ed-prev-char"},
        {form_of(Key::home), "ed-move-to-beg"},
        {form_of(Key::end), "ed-move-to-end"},
        {form_of(Key::delete_forward), "ed-delete-next-char"},
        {form_of(Key::word_left), "ed-prev-word"},
        {form_of(Key::word_right), "em-next-word"},
        {form_of(Key::delete_word_forward), "em-delete-next-word"},
        {form_of(Key::delete_word_back), "ed-delete-prev-word"},
        {"^U", "vi-kill-line-prev"},  // from the cursor back, as at every other console
        // The editor's own command line is no place for a console's user.
        {"\\ex", "ed-unassigned"},
        {"\\eX", "ed-unassigned"},
    };
    for (const auto& [key, command] : bindings)
        el_set(editor_, EL_BIND, key.c_str(), command, nullptr);
    // Added through the wide call: the narrow one copies the names and
    // never frees them.
    el_wset(editor_, EL_ADDFN, L"console-client-complete", L"Complete a file name after >",
            &LineEditor::complete);
    el_wset(editor_, EL_BIND, L"^I", L"console-client-complete", nullptr);
    // The editor's own search looks a character up in its key map by the
    // character's low byte: many characters would end it instead.
    el_wset(editor_, EL_ADDFN, L"console-client-search", L"Search the history back",
            &LineEditor::search);
    el_wset(editor_, EL_BIND, L"^R", L"console-client-search", nullptr);
    el_wset(editor_, EL_ADDFN, L"console-client-search-key", L"The history search's next key",
            &LineEditor::search_key);
    el_wset(editor_, EL_BIND, search_goes_on.c_str(), L"console-client-search-key", nullptr);
}

// The terminal's keys, as characters, for the editor. Ctrl-C ends the
// read, so that el_gets returns, and every read after it fails until the
// line has been dropped.
int LineEditor::next_character(wchar_t& character) {
    while (!interrupted_) {
        switch (typed_.next(*signals_, character)) {
            case TypedKeys::Read::character:
                return 1;
            case TypedKeys::Read::interrupt:
                interrupted_ = true;
                break;
            case TypedKeys::Read::resume:
                take_terminal_again();
                break;
            case TypedKeys::Read::resize:
                el_resize(editor_);
                break;
            case TypedKeys::Read::end:
                return 0;
            case TypedKeys::Read::failure:
                return -1;
        }
    }
    errno = EINTR;
    return -1;
}

// After a stop the terminal may be in any mode and of any size (a resize
// while stopped went to the shell): the editor's mode is set anew, and the
// prompt and the line are drawn again once, on a row of their own after
// what the shell wrote. Resumed in the background, the client stays off
// the terminal, which is another's, until it is brought to the foreground.
void LineEditor::take_terminal_again() {
    if (!signals_->in_foreground() && signals_->stop_while_in_background())
        return;  // drawn at the resume that follows
    if (!signals_->in_foreground())
        return;
    el_set(editor_, EL_PREP_TERM, 0);
    el_set(editor_, EL_PREP_TERM, 1);
    el_resize(editor_);
    el_set(editor_, EL_REFRESH);
}

// A Tab becomes what it does: a tab, the rest of a file name, or the list
// of the names that fit. Text goes into the line as text, never as keys.
unsigned char LineEditor::complete_here() {
    const LineInfo* line = el_line(editor_);
    const std::string before(line->buffer, line->cursor);
    const Completion completion = tab_.press(before, syntax_.name_start(before));
    if (!completion.choices.empty()) {
        std::FILE* out = stdout;
        el_get(editor_, EL_GETFP, 1, &out);
        const std::string list = "\n" + in_columns(completion.choices, os::terminal_columns());
        std::fputs(list.c_str(), out);
        return CC_REDISPLAY;  // the prompt and the line again, below the list
    }
    if (completion.insert.empty() || el_insertstr(editor_, completion.insert.c_str()) != 0)
        return CC_ERROR;  // nothing fits, or nothing more in common: a bell
    return completion.several ? CC_REFRESH_BEEP : CC_REFRESH;
}

std::vector<std::string> LineEditor::history_lines() {
    std::vector<std::string> lines;
    HistEvent event;
    for (int at = history(history_, &event, H_LAST); at == 0;
         at = history(history_, &event, H_PREV))
        lines.emplace_back(event.str);
    return lines;
}

// The line becomes `text` with `below` after it (a newline starts a row of
// its own), and the cursor stands `cursor` bytes into `text`.
void LineEditor::put_line(const std::string& text, std::size_t cursor, const std::string& below) {
    const LineInfoW* now = el_wline(editor_);
    el_cursor(editor_, static_cast<int>(now->lastchar - now->cursor));
    el_deletestr(editor_, static_cast<int>(now->lastchar - now->buffer));
    const std::string before = text.substr(0, cursor), after = text.substr(cursor) + below;
    if (!before.empty())
        el_insertstr(editor_, before.c_str());
    const int at = el_cursor(editor_, 0);
    if (!after.empty())
        el_insertstr(editor_, after.c_str());
    el_cursor(editor_, at - el_cursor(editor_, 0));
}

unsigned char LineEditor::start_search() {
    const LineInfo* line = el_line(editor_);
    search_.emplace(history_lines(), std::string(line->buffer, line->lastchar),
                    static_cast<std::size_t>(line->cursor - line->buffer));
    return show_search(false);
}

// The line found, with the search's prompt on the row below, as the
// editor's own search showed it; once the editor has drawn it, it calls
// back for the next key.
unsigned char LineEditor::show_search(bool bell) {
    put_line(search_->line(), search_->cursor(), "\n" + search_->prompt());
    el_wpush(editor_, search_goes_on.c_str());
    return bell ? CC_REFRESH_BEEP : CC_REFRESH;
}

unsigned char LineEditor::end_search() {
    put_line(search_->line(), search_->cursor(), "");
    search_.reset();
    return CC_REFRESH;
}

// One key of the search, read here: a key's form and Alt with a character
// come in two characters. A key that ends the search and acts is pushed
// back, for the editor to read it as always.
unsigned char LineEditor::next_search_key() {
    std::u32string pressed;
    if (!read_key(editor_, pressed)) {
        // Ctrl-C or the end of input: the line stands as found, and the
        // editor reads the end again.
        put_line(search_->line(), search_->line().size(), "");
        search_.reset();
        return CC_REFRESH;
    }
    Key key;
    HistorySearch::Step step = HistorySearch::press_other();
    const std::string text = pressed.size() == 1 && !std::iswcntrl(static_cast<wint_t>(pressed[0]))
                                 ? bytes_of(static_cast<wchar_t>(pressed[0]))
                                 : std::string();
    if (key_of_form(pressed, key) || (pressed.size() == 1 && control_key(pressed[0], key)))
        step = search_->press(key);
    else if (!text.empty())
        step = search_->type(text);
    switch (step.state) {
        case HistorySearch::State::searching:
            return show_search(step.bell);
        case HistorySearch::State::ended_then_act:
            el_wpush(editor_, std::wstring(pressed.begin(), pressed.end()).c_str());
            break;
        case HistorySearch::State::ended:
        case HistorySearch::State::cancelled:
            break;
    }
    return end_search();
}

void LineEditor::remember(const std::string& line) {
    if (!line.empty()) {
        HistEvent event;
        history(history_, &event, H_ENTER, line.c_str());
    }
    history_file_.append(line);
}

bool LineEditor::read_line(std::string_view prompt, std::string& line) {
    const std::optional<std::string_view> last_row =
        show_prompt_start(console_, history_file_, prompt);
    if (!last_row)
        return false;
    prompt_ = *last_row;

    UserEncodingScope in_user_encoding;
    PromptSignals signals(STDIN_FILENO, user_mode_);
    signals_ = &signals;
    const bool read = edit_line(line);
    signals_ = nullptr;
    return read;
}

bool LineEditor::edit_line(std::string& line) {
    for (;;) {
        interrupted_ = false;
        // The terminal goes into the editor's mode before the prompt shows,
        // so that a key typed the moment it shows (Ctrl-D above all) is not
        // read in the terminal's own line mode, where it would be lost.
        el_set(editor_, EL_PREP_TERM, 1);
        int count = 0;
        const char* typed = el_gets(editor_, &count);
        if (interrupted_) {
            // Ctrl-C: the line typed so far is dropped, a fresh prompt stands.
            console_ << "^C\n";
            console_.flush();
            prompt_ = std::string(syntax_.fresh_prompt);
            continue;
        }
        // The reply is read in the user's own mode, not in the editor's
        // idea of a line mode: a signal that ends the client then leaves
        // the terminal as the user had it.
        give_back_terminal(STDIN_FILENO, user_mode_);
        if (typed == nullptr || count <= 0)
            return false;  // Ctrl-D on an empty line: the end of input
        line.assign(typed, static_cast<std::size_t>(count));
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        remember(line);
        return true;
    }
}

}  // namespace

std::unique_ptr<LineReader> editor_of_this_build(std::ostream& console, const LineSyntax& syntax) {
    return std::make_unique<LineEditor>(console, syntax);
}

}  // namespace terminal
