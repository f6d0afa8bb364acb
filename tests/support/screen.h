// A terminal's screen as the control sequences written to it leave it:
// for programs that redraw with cursor moves (the Windows console under
// Wine draws each change so), where the bytes written tell little alone.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

class Screen {
public:
    Screen(int rows, int columns);

    // Applies what was written: text (UTF-8, each character one cell),
    // carriage return, newline, backspace, and the control sequences of an
    // xterm that move the cursor and erase (others are passed over).
    void write(const std::string& written);

    // The rows from the first to the last that is not blank, one a line.
    std::string text() const;

private:
    std::vector<std::string> rows() const;  // each without trailing blanks
    void put(const std::string& character);
    void line_feed();
    void control_sequence(const std::string& parameters, char final);
    void erase_in_line(int mode);
    void erase_in_display(int mode);

    int height_;
    int width_;
    std::vector<std::vector<std::string>> cells_;  // each cell a character's bytes
    int row_ = 0;
    int column_ = 0;
    bool wrap_pending_ = false;  // the last column was written: the next character wraps
};

}  // namespace testing_support
