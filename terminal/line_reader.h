#pragma once

#include <string>
#include <string_view>

namespace terminal {

// Where the user's lines come from. The prompt is shown by the reader, so
// that a line editor can own it and redraw it.
class LineReader {
public:
    virtual ~LineReader() = default;
    // Shows `prompt`, then reads one line without its line end (a newline,
    // or a carriage return and a newline); false at the end of input, or
    // when the console can no longer be written.
    virtual bool read_line(std::string_view prompt, std::string& line) = 0;
};

}  // namespace terminal
