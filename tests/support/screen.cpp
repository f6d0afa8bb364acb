#include "support/screen.h"

#include <algorithm>
#include <cstdlib>

namespace testing_support {
namespace {

// The numbers of a control sequence's parameters ("12;5"); a missing one
// is 0.
std::vector<int> numbers(const std::string& parameters) {
    std::vector<int> values(1, 0);
    for (char c : parameters) {
        if (c == ';')
            values.push_back(0);
        else if (c >= '0' && c <= '9')
            values.back() = values.back() * 10 + (c - '0');
    }
    return values;
}

std::size_t utf8_length(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

}  // namespace

Screen::Screen(int rows, int columns)
    : height_(rows), width_(columns), cells_(rows, std::vector<std::string>(columns, " ")) {}

void Screen::line_feed() {
    if (row_ + 1 < height_) {
        ++row_;
        return;
    }
    cells_.erase(cells_.begin());
    cells_.emplace_back(width_, " ");
}

void Screen::put(const std::string& character) {
    if (wrap_pending_) {
        column_ = 0;
        line_feed();
        wrap_pending_ = false;
    }
    cells_[row_][column_] = character;
    if (column_ + 1 < width_)
        ++column_;
    else
        wrap_pending_ = true;
}

void Screen::erase_in_line(int mode) {
    const int from = mode == 0 ? column_ : 0;
    const int to = mode == 1 ? column_ + 1 : width_;
    std::fill(cells_[row_].begin() + from, cells_[row_].begin() + std::min(to, width_), " ");
}

void Screen::erase_in_display(int mode) {
    const int from = mode == 0 ? row_ + 1 : 0;
    const int to = mode == 1 ? row_ : height_;
    for (int r = from; r < to; ++r)
        std::fill(cells_[r].begin(), cells_[r].end(), " ");
    if (mode != 2)
        erase_in_line(mode);
}

void Screen::control_sequence(const std::string& parameters, char final) {
    if (!parameters.empty() && (parameters[0] == '?' || parameters[0] == '>'))
        return;  // private modes: the cursor shown or hidden, and the like
    const std::vector<int> n = numbers(parameters);
    const int count = std::max(1, n[0]);
    wrap_pending_ = false;
    switch (final) {
        case 'A':
            row_ = std::max(0, row_ - count);
            break;
        case 'B':
            row_ = std::min(height_ - 1, row_ + count);
            break;
        case 'C':
            column_ = std::min(width_ - 1, column_ + count);
            break;
        case 'D':
            column_ = std::max(0, column_ - count);
            break;
        case 'G':
            column_ = std::min(width_ - 1, count - 1);
            break;
        case 'd':
            row_ = std::min(height_ - 1, count - 1);
            break;
        case 'H':
        case 'f':
            row_ = std::min(height_ - 1, count - 1);
            column_ = std::min(width_ - 1, std::max(1, n.size() > 1 ? n[1] : 1) - 1);
            break;
        case 'K':
            erase_in_line(n[0]);
            break;
        case 'J':
            erase_in_display(n[0]);
            break;
        case 'X':
            std::fill(cells_[row_].begin() + column_,
                      cells_[row_].begin() + std::min(width_, column_ + count), " ");
            break;
        default:
            break;  // colours and the rest change no character
    }
}

void Screen::write(const std::string& written) {
    for (std::size_t i = 0; i < written.size(); ++i) {
        const auto c = static_cast<unsigned char>(written[i]);
        if (c == 0x1B && i + 1 < written.size() && written[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < written.size() && !(written[end] >= 0x40 && written[end] <= 0x7E))
                ++end;
            if (end == written.size())
                return;
            control_sequence(written.substr(i + 2, end - i - 2), written[end]);
            i = end;
        } else if (c == 0x1B && i + 1 < written.size() && written[i + 1] == ']') {
            // An operating system command (a window title): to BEL or ST.
            std::size_t end = written.find_first_of("\a\x1b", i + 2);
            i = end == std::string::npos ? written.size() : end + (written[end] == '\x1b');
        } else if (c == 0x1B) {
            ++i;  // a two-byte escape: nothing shown
        } else if (c == '\r') {
            column_ = 0;
            wrap_pending_ = false;
        } else if (c == '\n') {
            line_feed();
            wrap_pending_ = false;
        } else if (c == '\b') {
            column_ = std::max(0, column_ - 1);
            wrap_pending_ = false;
        } else if (c >= 0x20 && c != 0x7F) {
            const std::size_t length = std::min(utf8_length(c), written.size() - i);
            put(written.substr(i, length));
            i += length - 1;
        }
    }
}

std::vector<std::string> Screen::rows() const {
    std::vector<std::string> shown;
    for (const auto& row : cells_) {
        std::string line;
        for (const std::string& cell : row)
            line += cell;
        line.erase(line.find_last_not_of(' ') + 1);
        shown.push_back(line);
    }
    return shown;
}

std::string Screen::text() const {
    const std::vector<std::string> all = rows();
    std::size_t first = 0, last = all.size();
    while (first < last && all[first].empty())
        ++first;
    while (last > first && all[last - 1].empty())
        --last;
    std::string text;
    for (std::size_t r = first; r < last; ++r)
        text += all[r] + "\n";
    return text;
}

}  // namespace testing_support
