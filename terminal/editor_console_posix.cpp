// The line editor's console on POSIX: the terminal's bytes read as keys
// (terminal_keys_posix), the line drawn with VT sequences (vt_line), the
// terminal's modes (terminal_modes_posix) and the signals at the prompt
// (prompt_signals_posix), all in the user's encoding.
#include "os/console.h"
#include "os/environment.h"
#include "os/files.h"
#include "terminal/console_row.h"
#include "terminal/editor_console.h"
#include "terminal/encoding.h"
#include "terminal/line_editor.h"
#include "terminal/prompt_signals_posix.h"
#include "terminal/raw_bytes.h"
#include "terminal/terminal_keys_posix.h"
#include "terminal/terminal_modes_posix.h"
#include "terminal/vt_line.h"

#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <ostream>

namespace terminal {
namespace {

// Characters as the terminal takes them; one the encoding has no form
// for (U+FFFD in a Latin-1 locale, say) shows as "?".
std::string to_terminal(std::u32string_view text) {
    std::string bytes;
    std::mbstate_t state{};
    char character[MB_LEN_MAX];
    for (char32_t c : text) {
        const std::size_t length = std::wcrtomb(character, static_cast<wchar_t>(c), &state);
        if (length == static_cast<std::size_t>(-1)) {
            state = {};
            bytes += '?';
        } else {
            bytes.append(character, length);
        }
    }
    return bytes;
}

// The terminal's own idea of a character's cells, as the locale has it.
int terminal_cells(char32_t c) {
    const int cells = ::wcwidth(static_cast<wchar_t>(c));
    return cells < 0 ? 1 : cells;
}

// A terminal that says it can draw nothing but text.
bool draws_nothing() {
    const std::optional<std::string> term = os::environment_variable("TERM");
    return !term || term->empty() || *term == "dumb";
}

class PosixConsole : public EditorConsole {
public:
    explicit PosixConsole(std::ostream& out)
        : out_(out),
          row_(out.rdbuf()),
          modes_(STDIN_FILENO),
          keys_(STDIN_FILENO),
          line_(to_terminal) {
        out_.rdbuf(&row_);
    }
    ~PosixConsole() override {
        out_.rdbuf(row_.target());
        modes_.give_back();
    }
    PosixConsole(const PosixConsole&) = delete;
    PosixConsole& operator=(const PosixConsole&) = delete;

    Platform platform() const override { return Platform::posix; }
    bool take() override;
    void give_back() override;
    void begin_line(std::size_t shown_cells) override;
    void begin_row() override;
    bool row_open() override {
        const RowEnd end = row_end(row_.open_row(), width_);
        return row_.long_row() || end.column > 0 || end.past_edge;
    }
    std::size_t start_column() override { return start_; }
    std::size_t columns() override { return width_; }
    std::size_t rows() override { return static_cast<std::size_t>(os::terminal_rows()); }
    CellWidth cell_width() const override { return terminal_cells; }
    void draw(const Frame& frame) override;
    void finish(std::u32string_view after, bool new_row) override;
    void write(std::string_view text) override;
    void beep() override { send("\a"); }
    void clear_screen() override;
    Event next(net::socket_handle watched) override;
    bool keys_waiting() override { return keys_.waiting(); }
    std::u32string decode(std::string_view bytes) const override;
    std::optional<std::string> encode(std::u32string_view text) const override;

private:
    void send(const std::string& bytes) {
        os::write_all(STDOUT_FILENO, bytes.data(), bytes.size());
    }
    void hold_foreground();
    void start_at(std::size_t column, bool past_edge, std::size_t shown_cells);
    bool stop();
    void take_again();
    void resized();

    std::ostream& out_;
    ConsoleRow row_;
    TerminalModes modes_;
    TerminalKeys keys_;
    VtLine line_;
    std::optional<UserEncodingScope> encoding_;  // while a line is edited
    std::unique_ptr<PromptSignals> signals_;     // the same
    std::size_t start_ = 0, width_ = 80;
};

// Started in the background (with "&"), the client waits, stopped, until
// it is brought to the foreground: the user's modes are the ones the
// terminal has then.
void PosixConsole::hold_foreground() {
    while (!signals_->in_foreground() && signals_->stop_while_in_background()) {
    }
    modes_.learn(true);
}

bool PosixConsole::take() {
    encoding_.emplace();
    signals_ = std::make_unique<PromptSignals>(STDIN_FILENO, modes_.user());
    if (!signals_->in_foreground()) {
        hold_foreground();
        signals_.reset();  // its resume is no news: the line is not drawn yet
        signals_ = std::make_unique<PromptSignals>(STDIN_FILENO, modes_.user());
    }
    modes_.learn();
    if (modes_.user())
        signals_->user_mode_is(*modes_.user());
    width_ = static_cast<std::size_t>(std::max(1, os::terminal_columns()));
    const termios* user = modes_.user();
    line_.newline_returns(user && (user->c_oflag & OPOST) && (user->c_oflag & ONLCR));
    // The editor's mode before the prompt shows, so that a key typed the
    // moment it shows (Ctrl-D above all) is not read in the terminal's own
    // line mode, where it would be lost.
    return modes_.set_editor_mode();
}

// The reply is read in the user's own modes: a signal that ends the client
// then leaves the terminal as the user had it.
void PosixConsole::give_back() {
    modes_.give_back();
    signals_.reset();
    encoding_.reset();
}

// Where the reply left the cursor: the terminal says, where it answers;
// else the cells of what the client wrote since the row began tell.
void PosixConsole::begin_line(std::size_t shown_cells) {
    out_.flush();
    std::size_t column = 0;
    bool past_edge = false;
    if (!row_.open_row().empty() || row_.long_row()) {
        const RowEnd written = row_end(row_.open_row(), width_);
        const std::optional<TerminalKeys::Position> at =
            keys_.ask_position(*signals_, STDOUT_FILENO);
        if (!at && row_.long_row()) {
            send(line_.newline());  // where the row ends is not known: a row of its own
            begin_row();
            return;
        }
        column = at ? std::min(at->column, width_ - 1) : written.column;
        // At the last column only the text tells whether it was filled.
        past_edge = written.past_edge && column == width_ - 1;
    }
    start_at(column, past_edge, shown_cells);
}

void PosixConsole::start_at(std::size_t column, bool past_edge, std::size_t shown_cells) {
    const std::size_t position = past_edge ? width_ : column;
    const std::size_t start = position >= shown_cells ? position - shown_cells : 0;
    if (start >= width_) {
        send(line_.newline());
        begin_row();
        return;
    }
    line_.begin(column, past_edge);
    start_ = start;
}

void PosixConsole::begin_row() {
    line_.begin(0, false);
    start_ = 0;
    row_.row_ended();
}

void PosixConsole::draw(const Frame& frame) {
    std::string out;
    line_.draw(frame, out);
    send(out);
}

void PosixConsole::finish(std::u32string_view after, bool new_row) {
    std::string out;
    line_.finish(after, new_row, out);
    send(out);
    if (new_row)
        row_.row_ended();
}

void PosixConsole::write(std::string_view text) {
    std::string out;
    for (char c : text)
        out += c == '\n' ? line_.newline() : std::string(1, c);
    send(out);
    if (!text.empty() && text.back() == '\n')
        row_.row_ended();
}

void PosixConsole::clear_screen() {
    send("\x1b[H\x1b[2J");
    begin_row();
}

EditorConsole::Event PosixConsole::next(net::socket_handle watched) {
    for (;;) {
        Event event;
        switch (keys_.next(*signals_, watched, event.key)) {
            case TerminalKeys::Read::key:
                return event;
            case TerminalKeys::Read::interrupt:
                event.kind = Event::Kind::interrupt;
                return event;
            case TerminalKeys::Read::stop:
                event.kind = stop() ? Event::Kind::resumed : Event::Kind::resized;
                return event;
            case TerminalKeys::Read::resume:
                take_again();
                event.kind = Event::Kind::resumed;
                return event;
            case TerminalKeys::Read::resize:
                resized();
                event.kind = Event::Kind::resized;
                return event;
            case TerminalKeys::Read::watched:
                event.kind = Event::Kind::watched;
                return event;
            case TerminalKeys::Read::ended:
                event.kind = Event::Kind::ended;
                return event;
            case TerminalKeys::Read::failure:
                event.kind = Event::Kind::failed;
                return event;
        }
    }
}

// Ctrl-Z: the cursor to the line's end, so that what the shell writes
// goes below the whole line, and the terminal given back. True when the
// client stopped and goes on now; where nothing could continue it the
// line goes on as before, drawn anew.
bool PosixConsole::stop() {
    const std::size_t end_row = line_.drawn().end_row, end_column = line_.drawn().end_column;
    finish(U"", false);
    modes_.give_back();
    if (signals_->stop()) {
        take_again();
        return true;
    }
    modes_.set_editor_mode();
    line_.restart(end_row, end_column, width_);
    return false;
}

// After a stop the terminal may be in any mode and of any size (a resize
// while stopped went to the shell): the editor's mode is set anew, and the
// line begins on a row of its own after what the shell wrote. Resumed in
// the background, the client stays off the terminal, which is another's,
// until it is brought to the foreground.
void PosixConsole::take_again() {
    hold_foreground();
    if (modes_.user())
        signals_->user_mode_is(*modes_.user());
    modes_.set_editor_mode();
    width_ = static_cast<std::size_t>(std::max(1, os::terminal_columns()));
    const std::optional<TerminalKeys::Position> at = keys_.ask_position(*signals_, STDOUT_FILENO);
    if (at && at->column > 0)
        send(line_.newline());
    begin_row();
}

// A terminal that rewraps its rows to the new width (VTE, tmux) keeps the
// line's rows together, one that does not (xterm) cuts them: the column
// the terminal now gives the cursor tells which, and so where the prompt
// begins now.
void PosixConsole::resized() {
    const std::size_t old_width = width_;
    width_ = static_cast<std::size_t>(std::max(1, os::terminal_columns()));
    const std::size_t from_start = line_.row() * old_width + line_.column();
    const std::optional<TerminalKeys::Position> at = keys_.ask_position(*signals_, STDOUT_FILENO);
    if (at && at->column == from_start % width_ && old_width != width_) {
        line_.restart(from_start / width_ - start_ / width_, at->column, width_);
        start_ %= width_;
        return;
    }
    start_ = std::min(start_, width_ - 1);
    line_.restart(line_.row(), at ? at->column : std::min(line_.column(), width_ - 1), width_);
}

std::u32string PosixConsole::decode(std::string_view bytes) const {
    UserEncodingScope in_user_encoding;
    std::u32string text;
    std::mbstate_t state{};
    while (!bytes.empty()) {
        wchar_t wide = 0;
        const std::size_t length = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
        if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
            state = {};
            text += kept_byte(static_cast<unsigned char>(bytes[0]));
            bytes.remove_prefix(1);
            continue;
        }
        text += static_cast<char32_t>(wide);
        bytes.remove_prefix(length == 0 ? 1 : length);
    }
    return text;
}

std::optional<std::string> PosixConsole::encode(std::u32string_view text) const {
    UserEncodingScope in_user_encoding;
    std::string bytes;
    std::mbstate_t state{};
    char character[MB_LEN_MAX];
    for (char32_t c : text) {
        if (is_kept_byte(c)) {
            bytes += static_cast<char>(byte_kept(c));
            continue;
        }
        const std::size_t length = std::wcrtomb(character, static_cast<wchar_t>(c), &state);
        if (length == static_cast<std::size_t>(-1))
            return std::nullopt;
        bytes.append(character, length);
    }
    return bytes;
}

}  // namespace

std::unique_ptr<EditorConsole> console_of_this_platform(std::ostream& console) {
    if (draws_nothing())
        return nullptr;
    return std::make_unique<PosixConsole>(console);
}

}  // namespace terminal
