// The line editor at a terminal, on libedit: characters in the user's own
// encoding, keys bound as people expect and no escape bytes in a command,
// file names completed after ">", Ctrl-C to drop the line being typed, and
// a history that lasts between runs. Only built where libedit is found.
#include "client/columns.h"
#include "client/file_completion.h"
#include "client/history_file.h"
#include "client/key_decoder.h"
#include "client/line_reader.h"
#include "net/platform.h"
#include "net/texts.h"

#include <histedit.h>
#include <locale.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cwchar>
#include <ostream>

namespace client {
namespace {

// The user's character locale, for the editor alone: everything else in
// the client reads bytes, and the port and the address are read with fixed
// character classes anyway.
class EditorLocale {
public:
    EditorLocale() : locale_(newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {}
    ~EditorLocale() {
        if (locale_)
            freelocale(locale_);
    }
    EditorLocale(const EditorLocale&) = delete;
    EditorLocale& operator=(const EditorLocale&) = delete;

    // While it lives, this thread reads and writes characters as the
    // user's terminal does.
    class Scope {
    public:
        explicit Scope(locale_t locale) : previous_(locale ? uselocale(locale) : locale_t{}) {}
        ~Scope() {
            if (previous_)
                uselocale(previous_);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        locale_t previous_;
    };
    Scope enter() const { return Scope(locale_); }

private:
    locale_t locale_;
};

volatile std::sig_atomic_t interrupted = 0;

extern "C" void note_interrupt(int) {
    interrupted = 1;
}

// While a line is being typed, Ctrl-C drops it instead of ending the
// client; at any other time it ends the client as usual. Where SIGINT is
// ignored (a background job), it stays ignored.
class InterruptScope {
public:
    InterruptScope() {
        sigaction(SIGINT, nullptr, &previous_);
        if (previous_.sa_handler == SIG_IGN)
            return;
        struct sigaction noting {};
        noting.sa_handler = note_interrupt;
        sigemptyset(&noting.sa_mask);
        sigaction(SIGINT, &noting, nullptr);  // no SA_RESTART: the read must end
    }
    ~InterruptScope() { sigaction(SIGINT, &previous_, nullptr); }
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    struct sigaction previous_ {};
};

class LineEditor : public LineReader {
public:
    explicit LineEditor(std::ostream& console);
    ~LineEditor() override {
        el_end(editor_);
        history_end(history_);
    }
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

    void bind_keys();
    int next_character(wchar_t& character);
    void complete_here();
    void remember(const std::string& line);
    void show_warning();

    std::ostream& console_;
    EditorLocale locale_;
    HistoryFile history_file_;
    EditLine* editor_ = nullptr;
    History* history_ = nullptr;
    std::string prompt_;
    KeyDecoder keys_;
    std::string decoded_;  // bytes the key decoder has passed on, not yet read
    std::mbstate_t shift_state_{};
    std::string last_tab_;  // the line before the cursor after a Tab that fit several names
};

LineEditor::LineEditor(std::ostream& console)
    : console_(console), history_file_(history_location_from_environment()) {
    EditorLocale::Scope in_user_locale = locale_.enter();
    editor_ = el_init("console-client", stdin, stdout, stderr);
    history_ = history_init();
    HistEvent event;
    history(history_, &event, H_SETSIZE, static_cast<int>(HistoryFile::keep));
    history(history_, &event, H_SETUNIQUE, 1);
    for (const std::string& line : history_file_.lines())
        history(history_, &event, H_ENTER, line.c_str());
    el_set(editor_, EL_EDITOR, "emacs");
    el_set(editor_, EL_SIGNAL, 1);  // the terminal is restored on a signal
    el_set(editor_, EL_HIST, history, history_);
    el_set(editor_, EL_CLIENTDATA, this);
    el_set(editor_, EL_PROMPT, &LineEditor::prompt_of);
    el_set(editor_, EL_GETCFN, &LineEditor::read_character);
    bind_keys();
}

void LineEditor::bind_keys() {
    const std::pair<std::string_view, const char*> bindings[] = {
        {keys::up, "ed-prev-history"},
        {keys::down, "ed-next-history"},
        {keys::right, "ed-next-char"},
        {keys::left, "ed-prev-char"},
        {keys::home, "ed-move-to-beg"},
        {keys::end, "ed-move-to-end"},
        {keys::delete_forward, "ed-delete-next-char"},
        {keys::word_left, "ed-prev-word"},
        {keys::word_right, "em-next-word"},
        {"^R", "em-inc-search-prev"},
        {"^I", "ed-insert"},  // what a Tab is to be, next_character() decides
        {keys::redisplay, "ed-redisplay"},
    };
    for (const auto& [key, command] : bindings)
        el_set(editor_, EL_BIND, std::string(key).c_str(), command, nullptr);
}

// Bytes from the terminal, through the key decoder, into characters of the
// user's encoding. An interrupt ends the read, so that el_gets returns.
int LineEditor::next_character(wchar_t& character) {
    for (;;) {
        while (!decoded_.empty()) {
            const char byte = decoded_.front();
            decoded_.erase(0, 1);
            std::size_t length = std::mbrtowc(&character, &byte, 1, &shift_state_);
            if (length == static_cast<std::size_t>(-2))
                continue;  // a character in several bytes, not yet whole
            if (length == static_cast<std::size_t>(-1)) {
                shift_state_ = {};  // not a character of this encoding: dropped
                continue;
            }
            return 1;
        }
        if (interrupted) {
            errno = EINTR;
            return -1;
        }
        unsigned char byte;
        ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n == 0)
            return 0;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        const std::size_t before = decoded_.size();
        keys_.feed(byte, decoded_);
        if (decoded_.size() == before + 1 && decoded_.back() == '\t') {
            decoded_.pop_back();
            complete_here();
        }
    }
}

// A Tab becomes what it does: a tab, the rest of a file name, or the list
// of the names that fit, passed to the editor as if typed.
void LineEditor::complete_here() {
    const LineInfo* line = el_line(editor_);
    const std::string before(line->buffer, line->cursor);
    const Completion completion = complete_at_tab(before, before == last_tab_);
    // A second Tab where several names fit lists them, as a shell does.
    last_tab_ = completion.several ? before + completion.insert : std::string();
    decoded_ += completion.insert;
    if (!completion.choices.empty()) {
        std::fputs(("\n" + in_columns(completion.choices, net::terminal_columns())).c_str(),
                   stdout);
        decoded_ += keys::redisplay;
    } else if (completion.several || completion.insert.empty()) {
        std::fputs("\a", stdout);  // undecided, or nothing fits
        std::fflush(stdout);
    }
}

void LineEditor::remember(const std::string& line) {
    if (!line.empty()) {
        HistEvent event;
        history(history_, &event, H_ENTER, line.c_str());
    }
    history_file_.append(line);
}

void LineEditor::show_warning() {
    const std::string warning = history_file_.take_warning();
    if (!warning.empty())
        console_ << warning << '\n';
}

bool LineEditor::read_line(std::string_view prompt, std::string& line) {
    show_warning();
    // The editor redraws only the prompt's last line ("\nOk> " shows its
    // newline on the console first); the terminal shows the same text.
    std::size_t last_line = prompt.rfind('\n') + 1;  // 0 when there is none
    if (!(console_ << prompt.substr(0, last_line)).flush())
        return false;  // a console that cannot be written ends the input
    prompt_ = prompt.substr(last_line);

    EditorLocale::Scope in_user_locale = locale_.enter();
    InterruptScope interrupts;
    for (;;) {
        interrupted = 0;
        // The terminal goes into the editor's mode before the prompt shows,
        // so that a key typed the moment it shows (Ctrl-D above all) is not
        // read in the terminal's own line mode, where it would be lost.
        el_set(editor_, EL_PREP_TERM, 1);
        int count = 0;
        const char* typed = el_gets(editor_, &count);
        if (interrupted) {
            // Ctrl-C: the line typed so far is dropped, a fresh prompt stands.
            std::fputs("^C\n", stdout);
            std::fflush(stdout);
            prompt_ = std::string(texts::ok_prompt);
            continue;
        }
        if (typed == nullptr && count < 0 && errno == EINTR)
            continue;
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

std::unique_ptr<LineReader> make_line_editor(std::ostream& console) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return nullptr;
    return std::make_unique<LineEditor>(console);
}

}  // namespace client
