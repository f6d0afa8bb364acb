#pragma once

#include "terminal/line_reader.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace client {

// Lines from a stream; the prompt is printed on the console, and the
// console is flushed before the read waits.
class StreamLineReader : public terminal::LineReader {
public:
    StreamLineReader(std::istream& in, std::ostream& console) : in_(in), console_(console) {}
    bool read_line(std::string_view prompt, std::string& line) override;

private:
    std::istream& in_;
    std::ostream& console_;
};

}  // namespace client
