#pragma once

#include "client/reply_relay.h"
#include "os/files.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace terminal {
class StatusLine;
}

namespace client {

class FileStream;

// Where one command's reply goes: the console, or a file that the
// destination opens (created or emptied) and closes again. A file that
// cannot be opened or written is reported with its name and the system's
// reason. At a terminal (see os::at_terminal), a long reply into a file
// shows a status line on the console while it runs.
class Destination {
public:
    // `name`: "stdout" for the console, else the file's.
    Destination(const std::string& name, std::ostream& console, bool at_terminal);
    ~Destination();
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    // False when the file could not be opened; problem() tells why.
    bool ready() const { return problem_.empty(); }
    DestinationKind kind() const {
        return file_ ? DestinationKind::file : DestinationKind::console;
    }
    // What the reply's text is written to.
    std::ostream& stream();
    // What the file is (a regular file, a pipe, a device...).
    os::OutputKind output() const { return output_; }
    // The file's status line at a terminal; null for none.
    terminal::StatusLine* status_line() const { return status_line_.get(); }
    // Writes out what the file has been given so far.
    void flush();
    // Takes the status line off the console, before other text goes there.
    void erase_status_line();
    // Ends the reply: closes the file. Returns the problem to report (a
    // failed write), or an empty text.
    std::string finish();
    const std::string& problem() const { return problem_; }
    // The file's name; empty for the console.
    const std::string& name() const { return name_; }

private:
    std::ostream& console_;
    std::string name_;
    std::string problem_;
    os::OutputKind output_ = os::OutputKind::other;
    // Declared before the file, whose buffer reports its writes to it: the
    // file goes first, and what it writes last still finds the status line.
    std::unique_ptr<terminal::StatusLine> status_line_;
    std::unique_ptr<FileStream> file_;
};

}  // namespace client
