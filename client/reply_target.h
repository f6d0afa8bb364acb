#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace client {

class FileStream;
class StatusLine;

// Where one command's reply text goes: the console, or a file that this
// target opens (created or emptied) and closes again. A file that cannot be
// opened or written is reported with its name and the system's reason.
// With `progress` (the line editor runs), a long reply into a file shows a
// status line on the console while it runs.
class ReplyTarget {
public:
    ReplyTarget(const std::string& destination, std::ostream& console, bool progress);
    ~ReplyTarget();
    ReplyTarget(const ReplyTarget&) = delete;
    ReplyTarget& operator=(const ReplyTarget&) = delete;

    // False when the file could not be opened; problem() tells why.
    bool ready() const { return problem_.empty(); }
    std::ostream& stream();
    bool is_console() const { return !file_; }
    // Writes out what the file has been given so far.
    void flush();
    // Takes the status line off the console, before other text goes there.
    void clear_console_line();
    // Ends the reply: closes the file. Returns the problem to report (a
    // failed write), or an empty text.
    std::string finish();
    const std::string& problem() const { return problem_; }

private:
    std::ostream& console_;
    std::string name_;
    std::string problem_;
    // Declared before the file, whose buffer reports its writes to it: the
    // file goes first, and what it writes last still finds the status line.
    std::unique_ptr<StatusLine> progress_;
    std::unique_ptr<FileStream> file_;
};

}  // namespace client
