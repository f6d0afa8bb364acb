// The line editor's console at the Windows console: its input events read
// as keys (console_keys_windows), one at a time, so that what was typed
// past the line's end is left for whoever reads the console next; the line
// drawn through the screen buffer's calls (console_line_windows); Ctrl-C,
// Ctrl-Break and the window closed (console_control_windows); and text in
// the console's code page (code_page_windows), where a character that it
// cannot encode is refused rather than sent as "?". The console's mode is
// the editor's only while a line is edited.
#include "net/socket_platform.h"
#include "net/wake_up.h"
#include "os/console.h"
#include "terminal/cell_width.h"
#include "terminal/code_page_windows.h"
#include "terminal/console_control_windows.h"
#include "terminal/console_keys_windows.h"
#include "terminal/console_line_windows.h"
#include "terminal/editor_console.h"
#include "terminal/line_editor.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <ostream>
#include <utility>

namespace terminal {
namespace {

DWORD mode_of(HANDLE input) {
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    return mode;
}

// How long a wait for a key lasts before it looks at the watched handle
// again: Winsock 1.1 has no event to wait on with the console's.
constexpr DWORD watch_every_ms = 100;

bool readable(net::socket_handle watched) {
    return net::wait_for(watched, nullptr, std::chrono::milliseconds(0)) == net::Waited::readable;
}

class WindowsConsole : public EditorConsole {
public:
    explicit WindowsConsole(std::ostream& out)
        : out_(out),
          input_(GetStdHandle(STD_INPUT_HANDLE)),
          output_(GetStdHandle(STD_OUTPUT_HANDLE)),
          user_mode_(mode_of(input_)),
          code_page_(console_code_page()),
          control_(input_, user_mode_),
          view_(output_) {}

    Platform platform() const override { return Platform::windows; }
    bool take() override;
    void give_back() override;
    void begin_line(std::size_t shown_cells) override {
        out_.flush();
        view_.begin(shown_cells);
    }
    void begin_row() override { view_.begin(0); }
    bool row_open() override {
        out_.flush();
        CONSOLE_SCREEN_BUFFER_INFO screen{};
        return GetConsoleScreenBufferInfo(output_, &screen) && screen.dwCursorPosition.X != 0;
    }
    std::size_t start_column() override { return static_cast<std::size_t>(view_.start().X); }
    std::size_t columns() override { return view_.columns(); }
    std::size_t rows() override { return view_.rows(); }
    CellWidth cell_width() const override { return cells_at_windows_console; }
    void draw(const Frame& frame) override { view_.draw(frame); }
    void finish(std::u32string_view after, bool new_row) override { view_.finish(after, new_row); }
    void write(std::string_view text) override;
    void beep() override { write_wide(L"\a"); }
    void clear_screen() override { view_.clear_window(); }
    Event next(net::socket_handle watched) override;
    bool keys_waiting() override;
    std::u32string decode(std::string_view bytes) const override {
        return decoded_keeping_bytes(bytes, code_page_);
    }
    std::optional<std::string> encode(std::u32string_view text) const override {
        return encoded(text, code_page_);
    }
    void writing_history(const std::function<void()>& write) override {
        std::lock_guard<std::mutex> whole_lines(control_.between_writes());
        write();
    }

private:
    void write_wide(const std::wstring& text);
    bool wait_for_input(net::socket_handle watched, Event& event);
    void take_record(const INPUT_RECORD& record, Event& event);

    std::ostream& out_;
    HANDLE input_;
    HANDLE output_;
    DWORD user_mode_;
    const unsigned code_page_;
    ConsoleControl control_;
    ConsoleLine view_;
    std::deque<Key> keys_;         // a key that came with a repeat count, and its repeats
    std::optional<Event> told_;    // a resize read on the way to a key
    char32_t high_surrogate_ = 0;  // the first half of a character, until its second comes
};

// The editor's mode while a line is edited: every key as an event (no line
// of the console's own, no echo, Ctrl-C as a key), and resizes told. The
// user's choice of quick edit (selecting with the mouse) stays.
bool WindowsConsole::take() {
    const DWORD kept = ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE;
    control_.editing(true);
    return SetConsoleMode(input_, (user_mode_ & kept) | ENABLE_WINDOW_INPUT) != 0;
}

void WindowsConsole::give_back() {
    SetConsoleMode(input_, user_mode_);
    control_.editing(false);
}

void WindowsConsole::write_wide(const std::wstring& text) {
    DWORD written = 0;
    WriteConsoleW(output_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void WindowsConsole::write(std::string_view text) {
    std::wstring wide;
    for (wchar_t unit : to_utf16(decoded(text, code_page_))) {
        if (unit == L'\n')
            wide += L'\r';
        wide += unit;
    }
    write_wide(wide);
}

// Whether a key can be read at once. The events that have come are taken
// until one brings a key (a key let go brings none), and no further: what
// follows the line's end is left for whoever reads the console next.
bool WindowsConsole::keys_waiting() {
    while (keys_.empty() && !told_) {
        DWORD waiting = 0;
        INPUT_RECORD record;
        DWORD count = 0;
        if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0 ||
            !ReadConsoleInputW(input_, &record, 1, &count) || count == 0)
            return false;
        Event event;
        take_record(record, event);
        if (event.kind != Event::Kind::key)
            told_ = event;
    }
    return true;
}

// What has come is read at once; the wait is for what has not.
bool WindowsConsole::wait_for_input(net::socket_handle watched, Event& event) {
    const HANDLE waits[] = {input_, control_.interrupted()};
    for (;;) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(input_, &waiting)) {
            event.kind = Event::Kind::failed;
            return false;
        }
        if (waiting > 0)
            return true;
        const bool watching = watched != net::invalid_socket;
        const DWORD woken =
            WaitForMultipleObjects(2, waits, FALSE, watching ? watch_every_ms : INFINITE);
        if (woken == WAIT_OBJECT_0 + 1) {
            event.kind = Event::Kind::interrupt;
            return false;
        }
        if (woken == WAIT_TIMEOUT && watching && readable(watched)) {
            event.kind = Event::Kind::watched;
            return false;
        }
        if (woken == WAIT_FAILED) {
            event.kind = Event::Kind::failed;
            return false;
        }
    }
}

// A character whose second half has not come yet is held.
void WindowsConsole::take_record(const INPUT_RECORD& record, Event& event) {
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        view_.resized();
        event.kind = Event::Kind::resized;
        return;
    }
    if (record.EventType != KEY_EVENT)
        return;
    std::optional<Key> key = typed_key(record.Event.KeyEvent);
    if (!key)
        return;
    if (key->is_text() && key->character >= 0xD800 && key->character < 0xDC00) {
        high_surrogate_ = key->character;
        return;
    }
    const char32_t high = std::exchange(high_surrogate_, 0);
    if (key->is_text() && key->character >= 0xDC00 && key->character <= 0xDFFF) {
        if (!high)
            return;
        key->character = 0x10000 + ((high - 0xD800) << 10) + (key->character - 0xDC00);
    }
    for (WORD repeat = 0; repeat < std::max<WORD>(1, record.Event.KeyEvent.wRepeatCount); ++repeat)
        keys_.push_back(*key);
}

EditorConsole::Event WindowsConsole::next(net::socket_handle watched) {
    Event event;
    event.kind = Event::Kind::key;
    for (;;) {
        if (told_)
            return *std::exchange(told_, std::nullopt);
        if (!keys_.empty()) {
            event.key = keys_.front();
            keys_.pop_front();
            return event;
        }
        if (!wait_for_input(watched, event))
            return event;
        INPUT_RECORD record;
        DWORD count = 0;
        if (!ReadConsoleInputW(input_, &record, 1, &count)) {
            event.kind = Event::Kind::failed;
            return event;
        }
        if (count == 1)
            take_record(record, event);
        if (event.kind != Event::Kind::key)
            return event;
    }
}

}  // namespace

std::unique_ptr<EditorConsole> console_of_this_platform(std::ostream& console) {
    return std::make_unique<WindowsConsole>(console);
}

}  // namespace terminal
