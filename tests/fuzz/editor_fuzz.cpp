// The line editor driven by random keys, as a terminal's bytes bring them
// (the key decoder, then the user's UTF-8), drawn with the VT sequences a
// POSIX terminal gets onto a model of an xterm's screen. Each line sent
// must be the line drawn: the screen the editor leaves at Enter holds the
// row the reply left open and the prompt and the line as a terminal shows
// them written plainly, a tab as blanks to the next stop of eight.
//
// The first bytes choose the screen's width and the column where the reply
// left the cursor; the rest are the keys typed, line after line, so that
// the history and its search have lines to work on.
#include "support/screen.h"
#include "terminal/editor_console.h"
#include "terminal/key_decoder.h"
#include "terminal/line_editor.h"
#include "terminal/vt_line.h"

#include <locale.h>
#include <wchar.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using terminal::EditorConsole;
using terminal::Key;
using testing_support::Screen;

// Rows enough for most lines; one that scrolls the screen is not checked.
constexpr int screen_rows = 120;

void require(bool holds) {
    if (!holds)
        std::abort();
}

std::string to_bytes(std::u32string_view text) {
    std::string bytes;
    std::mbstate_t state{};
    char character[MB_LEN_MAX];
    for (char32_t c : text) {
        const std::size_t length = std::wcrtomb(character, static_cast<wchar_t>(c), &state);
        require(length != static_cast<std::size_t>(-1));
        bytes.append(character, length);
    }
    return bytes;
}

int terminal_cells(char32_t c) {
    const int cells = ::wcwidth(static_cast<wchar_t>(c));
    return cells < 0 ? 1 : cells;
}

// The keys of the input, as the POSIX terminal's reader makes them: the
// decoder's keys, and its text bytes as characters of UTF-8 (a byte that
// is none is dropped), an Esc alone once the input has no more.
std::deque<Key> keys_of(const std::uint8_t* data, std::size_t size) {
    terminal::KeyDecoder decoder;
    std::vector<terminal::TypedInput> inputs;
    for (std::size_t i = 0; i < size; ++i)
        decoder.feed(data[i], inputs);
    decoder.time_out(inputs);
    std::deque<Key> keys;
    std::mbstate_t state{};
    for (const terminal::TypedInput& input : inputs) {
        if (!input.is_text) {
            state = {};
            keys.push_back(input.key);
            continue;
        }
        wchar_t wide = 0;
        const char byte = static_cast<char>(input.byte);
        const std::size_t length = std::mbrtowc(&wide, &byte, 1, &state);
        if (length == static_cast<std::size_t>(-1))
            state = {};
        else if (length != static_cast<std::size_t>(-2))
            keys.push_back(Key::typed(static_cast<char32_t>(wide)));
    }
    return keys;
}

// A console whose screen is the model: each line begins on a screen of
// its own, with the reply's open row before the prompt.
class ModelConsole : public EditorConsole {
public:
    ModelConsole(std::size_t width, std::size_t open_row, std::deque<Key> keys)
        : width_(width), open_row_(open_row), keys_(std::move(keys)), line_(to_bytes) {
        line_.newline_returns(false);
    }

    terminal::Platform platform() const override { return terminal::Platform::posix; }
    bool take() override { return true; }
    void give_back() override {}
    void begin_line(std::size_t shown_cells) override {
        fresh_screen(std::string(open_row_, 'r'));
        start_ = open_row_ - shown_cells;
        line_.begin(open_row_, false);
    }
    void begin_row() override {
        fresh_screen("");
        start_ = 0;
        line_.begin(0, false);
    }
    bool row_open() override { return open_row_ > 0; }
    std::size_t start_column() override { return start_; }
    std::size_t columns() override { return width_; }
    std::size_t rows() override { return screen_rows; }
    terminal::CellWidth cell_width() const override { return terminal_cells; }
    void draw(const terminal::Frame& frame) override {
        std::string out;
        line_.draw(frame, out);
        screen_->write(out);
    }
    void finish(std::u32string_view after, bool new_row) override {
        finished_ = *screen_;
        std::string out;
        line_.finish(after, new_row, out);
        screen_->write(out);
    }
    void write(std::string_view text) override {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        screen_->write(out);
    }
    void beep() override {}
    void clear_screen() override { begin_row(); }
    Event next(net::socket_handle) override {
        Event event;
        if (keys_.empty()) {
            event.kind = Event::Kind::ended;
            return event;
        }
        event.key = keys_.front();
        keys_.pop_front();
        return event;
    }
    bool keys_waiting() override { return false; }
    std::u32string decode(std::string_view bytes) const override {
        std::u32string text;
        std::mbstate_t state{};
        while (!bytes.empty()) {
            wchar_t wide = 0;
            const std::size_t length = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
            require(length > 0 && length <= bytes.size());  // only text of its own goes in
            text += static_cast<char32_t>(wide);
            bytes.remove_prefix(length);
        }
        return text;
    }
    std::optional<std::string> encode(std::u32string_view text) const override {
        return to_bytes(text);
    }

    // The screen as the line's last drawing left it, before its end.
    const Screen& finished() const { return finished_; }
    bool began_on_open_row() const { return began_on_open_row_; }

private:
    void fresh_screen(const std::string& written) {
        screen_ = std::make_unique<Screen>(screen_rows, static_cast<int>(width_));
        screen_->write(written);
        began_on_open_row_ = !written.empty();
    }

    std::size_t width_;
    std::size_t open_row_;
    std::deque<Key> keys_;
    terminal::VtLine line_;
    std::unique_ptr<Screen> screen_;
    Screen finished_{1, 1};
    std::size_t start_ = 0;
    bool began_on_open_row_ = false;
};

// What a terminal shows for the open row, the prompt and `line` written
// plainly from the top of an empty screen, each tab as blanks to the next
// stop.
Screen written_plainly(std::size_t width, const std::string& open_row, const std::string& line) {
    Screen screen(screen_rows, static_cast<int>(width));
    screen.write(open_row + "Ok> ");
    std::mbstate_t state{};
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\t') {
            const std::size_t column = screen.past_edge() ? 0 : screen.cursor_column();
            const std::size_t room = screen.past_edge() ? width : width - column;
            screen.write(std::string(std::min(8 - column % 8, room), ' '));
            ++i;
            continue;
        }
        wchar_t wide = 0;
        const std::size_t length = std::mbrtowc(&wide, line.data() + i, line.size() - i, &state);
        require(length > 0 && length <= line.size() - i);
        screen.write(line.substr(i, length));
        i += length;
    }
    return screen;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::size_t width = 8 + data[0] % 72;
    const std::size_t open_row = data[1] % width;
    auto console = std::make_unique<ModelConsole>(width, open_row, keys_of(data + 2, size - 2));
    ModelConsole& model = *console;
    std::ostringstream out;
    terminal::LineEditor editor(std::move(console), out,
                                {"Ok> ", [](std::string_view) { return std::string_view::npos; }},
                                terminal::HistoryLocation{});
    for (std::string line; editor.read_line("Ok> ", line);) {
        const Screen plain = written_plainly(
            width, model.began_on_open_row() ? std::string(open_row, 'r') : "", line);
        if (model.finished().rows_scrolled() == 0 && plain.rows_scrolled() == 0)
            require(model.finished().rows() == plain.rows());
    }
    return 0;
}
