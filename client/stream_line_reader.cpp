#include "client/stream_line_reader.h"

#include "client/messages.h"
#include "client/tell_reason.h"
#include "os/error_text.h"

#include <cstring>
#include <ostream>
#include <utility>

namespace client {
namespace {

constexpr std::size_t buffer_size = 65536;

static_assert(longest_line == std::size_t(16) << 20, "the message names the limit");

}  // namespace

StreamLineReader::StreamLineReader(Source source, std::ostream& console, std::ostream& errors)
    : source_(std::move(source)),
      console_(console),
      errors_(errors),
      buffer_(new char[buffer_size]) {}

bool StreamLineReader::read_line(std::string_view prompt, std::string& line) {
    // A console that cannot be written ends the input: no more commands go
    // out whose replies could not be shown.
    if (!(console_ << prompt).flush())
        return false;
    line.clear();
    ++line_number_;
    bool refused = false;
    for (;;) {
        // A last line without a newline is a line; one that a failed read
        // cut short is not.
        if (begin_ == end_ && !fill())
            return !unreadable_ && !refused && !line.empty();
        const char* const from = buffer_.get() + begin_;
        const auto* newline = static_cast<const char*>(std::memchr(from, '\n', end_ - begin_));
        const std::size_t piece =
            newline ? static_cast<std::size_t>(newline - from) : end_ - begin_;
        begin_ += piece + (newline ? 1 : 0);
        // Room for one more byte: the carriage return of a CRLF line end.
        if (!refused && line.size() + piece > longest_line + 1) {
            refuse(line);
            refused = true;
        }
        if (!refused)
            line.append(from, piece);
        if (!newline)
            continue;
        // A carriage return right before the newline belongs to the line's
        // end (a script saved with CRLF line ends), as on every platform.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > longest_line)
            refuse(line);
        return true;
    }
}

bool StreamLineReader::fill() {
    if (ended_)
        return false;
    const os::InputRead got = source_(buffer_.get(), buffer_size);
    begin_ = 0;
    end_ = got.count;
    if (got.error) {
        unreadable_ = true;
        tell(std::string(messages::cannot_read_input) + os::error_text(got.error));
    }
    ended_ = got.count == 0;
    return !ended_;
}

// Told as soon as the line has passed the limit, not at its end, which
// may never come.
void StreamLineReader::refuse(std::string& line) {
    refused_ = true;
    std::string().swap(line);  // its memory given back
    tell(std::string(messages::input_line) + std::to_string(line_number_) +
         std::string(messages::line_too_long));
}

void StreamLineReader::tell(const std::string& reason) {
    tell_reason(console_, errors_, reason);
}

}  // namespace client
