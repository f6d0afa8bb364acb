// The line editor at a terminal, on libedit: cursor movement, word
// deletion, this run's history (no empty lines, no repeat of the line
// before), Ctrl-R search. Only built where libedit is found.
#include "client/line_reader.h"

#include <histedit.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ostream>

namespace client {
namespace {

class LineEditor : public LineReader {
public:
    explicit LineEditor(std::ostream& console)
        : console_(console),
          editor_(el_init("console-client", stdin, stdout, stderr)),
          history_(history_init()) {
        HistEvent event;
        history(history_, &event, H_SETSIZE, 1000);
        history(history_, &event, H_SETUNIQUE, 1);
        el_set(editor_, EL_EDITOR, "emacs");
        el_set(editor_, EL_SIGNAL, 1);  // the terminal is restored on Ctrl-C
        el_set(editor_, EL_HIST, history, history_);
        el_set(editor_, EL_CLIENTDATA, this);
        el_set(editor_, EL_PROMPT, &LineEditor::prompt_of);
        el_set(editor_, EL_BIND, "^R", "em-inc-search-prev", nullptr);
    }
    ~LineEditor() override {
        el_end(editor_);
        history_end(history_);
    }
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    bool read_line(std::string_view prompt, std::string& line) override;

private:
    static char* prompt_of(EditLine* editor) {
        void* self = nullptr;
        el_get(editor, EL_CLIENTDATA, &self);
        return const_cast<char*>(static_cast<LineEditor*>(self)->prompt_.c_str());
    }

    std::ostream& console_;
    EditLine* editor_;
    History* history_;
    std::string prompt_;
};

bool LineEditor::read_line(std::string_view prompt, std::string& line) {
    // The editor redraws only the prompt's last line ("\nOk> " shows its
    // newline on the console first); the terminal shows the same text.
    std::size_t last_line = prompt.rfind('\n') + 1;  // 0 when there is none
    if (!(console_ << prompt.substr(0, last_line)).flush())
        return false;  // a console that cannot be written ends the input
    prompt_ = prompt.substr(last_line);

    // The terminal goes into the editor's mode before the prompt shows, so
    // that a key typed the moment it shows (Ctrl-D above all) is not read
    // in the terminal's own line mode, where an end of input would be lost.
    el_set(editor_, EL_PREP_TERM, 1);
    int count = 0;
    const char* typed;
    while ((typed = el_gets(editor_, &count)) == nullptr && count < 0 && errno == EINTR) {
    }
    if (typed == nullptr || count <= 0)
        return false;  // Ctrl-D on an empty line: the end of input
    line.assign(typed, static_cast<std::size_t>(count));
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (!line.empty()) {
        HistEvent event;
        history(history_, &event, H_ENTER, line.c_str());
    }
    return true;
}

}  // namespace

std::unique_ptr<LineReader> make_line_editor(std::ostream& console) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return nullptr;
    return std::make_unique<LineEditor>(console);
}

}  // namespace client
