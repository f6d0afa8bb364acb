#pragma once

#include "os/standard_input.h"
#include "terminal/line_reader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace client {

// The longest line taken, without its line end: far past any command a
// person types, and well past the 1 MiB commands that scripts send, while
// a line that never ends (a binary file, /dev/zero) costs no more memory
// than this.
constexpr std::size_t longest_line = std::size_t(16) << 20;

// Lines read plainly from a source of bytes (a pipe, a file): the prompt is
// printed on the console, and the console is flushed before the read
// waits. A line longer than longest_line is refused: its reason goes to
// `errors`, nothing of it is handed out (it reads as an empty line), and
// the input goes on at the next line. A source that fails is told there
// too, and ends the input.
class StreamLineReader : public terminal::LineReader {
public:
    // Reads up to `size` bytes into `buffer` (os::read_standard_input).
    using Source = std::function<os::InputRead(char* buffer, std::size_t size)>;

    StreamLineReader(Source source, std::ostream& console, std::ostream& errors);
    bool read_line(std::string_view prompt, std::string& line) override;
    // Whether a line was refused or the source failed: the run has not
    // done all it was given.
    bool failed() const { return refused_ || unreadable_; }

private:
    // The next bytes from the source; false at its end or failure.
    bool fill();
    void refuse(std::string& line);
    void tell(const std::string& reason);

    Source source_;
    std::ostream& console_;
    std::ostream& errors_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;  // what the buffer holds that is not taken yet
    std::size_t end_ = 0;
    std::uint64_t line_number_ = 0;
    bool ended_ = false;
    bool refused_ = false;     // a line was too long
    bool unreadable_ = false;  // a read of the source failed
};

}  // namespace client
