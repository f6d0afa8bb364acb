#include "terminal/console_line_windows.h"

#include "terminal/cell_width.h"
#include "terminal/code_page_windows.h"

#include <algorithm>

namespace terminal {
namespace {

CONSOLE_SCREEN_BUFFER_INFO screen_of(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info))
        info.dwSize = {80, 25};
    return info;
}

void write(HANDLE console, const std::wstring& text) {
    DWORD written = 0;
    WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

SHORT ConsoleLine::width() const {
    return std::max<SHORT>(1, screen_of(console_).dwSize.X);
}

COORD ConsoleLine::at(std::size_t cells) const {
    const std::size_t columns = static_cast<std::size_t>(width());
    const std::size_t linear = static_cast<std::size_t>(start_.X) + cells;
    return {static_cast<SHORT>(linear % columns), static_cast<SHORT>(start_.Y + linear / columns)};
}

void ConsoleLine::begin(const std::u32string& prompt) {
    prompt_ = to_utf16(prompt);
    prompt_cells_ = cells_of(prompt);
    start_ = screen_of(console_).dwCursorPosition;
    drawn_cells_ = 0;
    drawn_below_ = 0;
}

void ConsoleLine::draw(const LineModel& line, const std::u32string& below) {
    const std::size_t cells = prompt_cells_ + line.cells();
    const std::size_t blanks = drawn_cells_ > cells ? drawn_cells_ - cells : 0;
    std::wstring text = prompt_ + to_utf16(line.text()) + std::wstring(blanks, L' ');
    COORD expected = at(cells + blanks);  // where the text ends
    if (!below.empty() || drawn_below_ > 0) {
        const std::size_t below_cells = cells_of(below);
        const std::size_t below_blanks =
            drawn_below_ > below_cells ? drawn_below_ - below_cells : 0;
        text += L"\r\n" + to_utf16(below) + std::wstring(below_blanks, L' ');
        expected = {static_cast<SHORT>(below_cells + below_blanks),
                    static_cast<SHORT>(expected.Y + 1)};
        drawn_below_ = below_cells;
    }
    SetConsoleCursorPosition(console_, start_);
    write(console_, text);
    // Where the text ended tells how far the screen scrolled under it.
    const SHORT scrolled = expected.Y - screen_of(console_).dwCursorPosition.Y;
    start_.Y = static_cast<SHORT>(std::max(0, start_.Y - scrolled));
    SetConsoleCursorPosition(console_, at(prompt_cells_ + line.cells_before_cursor()));
    drawn_cells_ = cells;
}

void ConsoleLine::resized(const LineModel& line) {
    const COORD cursor = screen_of(console_).dwCursorPosition;
    const std::size_t columns = static_cast<std::size_t>(width());
    const std::size_t before = prompt_cells_ + line.cells_before_cursor();
    start_.X =
        static_cast<SHORT>(std::min<std::size_t>(static_cast<std::size_t>(start_.X), columns - 1));
    const std::size_t rows = (static_cast<std::size_t>(start_.X) + before) / columns;
    start_.Y = static_cast<SHORT>(
        std::max<long>(0, static_cast<long>(cursor.Y) - static_cast<long>(rows)));
    draw(line);
}

void ConsoleLine::to_end(const LineModel& line) {
    SetConsoleCursorPosition(console_, at(prompt_cells_ + line.cells()));
}

void ConsoleLine::finish(const LineModel& line) {
    to_end(line);
    write(console_, L"\r\n");
}

}  // namespace terminal
