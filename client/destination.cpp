/*
 * Sends one command's reply to the console or to a file, and keeps the reason when the file fails.
 * The constructor opens the file and, at a terminal, hooks a status line to the file buffer's
 * writes. The reply then goes through stream(), and finish() closes the file and returns a failed
 * write as text. An open failure is not returned by finish(), so ready() has to be asked first.
 */
#include "client/destination.h"

#include "client/file_buffer.h"
#include "client/messages.h"
#include "client/redirection.h"
#include "os/error_text.h"
#include "os/files.h"
#include "terminal/messages.h"
#include "terminal/status_line.h"

#include <cerrno>
#include <cstdio>
#include <ostream>

namespace client {
// The buffer is declared first because the stream is built on its address and must be gone before
// it.
class FileStream {
public:
    explicit FileStream(std::FILE* file) : buffer(file, FileBuffer::owned), stream(&buffer) {}
    FileBuffer buffer;
    std::ostream stream;
};

Destination::Destination(const std::string& name, std::ostream& console, bool at_terminal)
    : console_(console) {
    if (name == console_destination)
        return;
    // Told as such, rather than as a file of no name that cannot be had.
    if (name.empty()) {
        problem_ = std::string(messages::could_not_open_file) + std::string(messages::no_file_name);
        return;
    }
    // Cleared so that an open that fails without setting errno does not report an older error.
    errno = 0;
    // Text mode, as the platform writes text files; on POSIX that is binary.
    // A name typed at the console is in the console's encoding.
    std::FILE* file = os::open_for_writing(name, at_terminal);
    if (!file) {
        problem_ = terminal::messages::about_file(messages::could_not_open_file, name,
                                                  os::error_text(os::errno_code(errno)));
        return;
    }
    file_ = std::make_unique<FileStream>(file);
    name_ = name;
    output_ = os::output_kind(os::descriptor_of(file));
    if (at_terminal) {
        status_line_ = std::make_unique<terminal::StatusLine>(
            console_, terminal::StatusLine::Terminal::console(), std::chrono::seconds(1));
        // The hook holds this object's address, so the object must stay where it is while the file
        // is open.
        file_->buffer.on_written([this](std::uint64_t bytes) {
            status_line_->update([this, bytes](double seconds) {
                return terminal::file_status(name_, bytes, seconds);
            });
        });
    }
}

Destination::~Destination() = default;

std::ostream& Destination::stream() {
    return file_ ? file_->stream : console_;
}

void Destination::flush() {
    if (file_)
        file_->stream.flush();
}

void Destination::erase_status_line() {
    if (status_line_)
        status_line_->erase();
}

std::string Destination::finish() {
    if (!file_)
        return {};
    // Closed by hand because the buffer's destructor would drop the result. The last write may
    // still draw the status line, so that is erased afterwards.
    const std::error_code error = file_->buffer.close();
    file_.reset();
    erase_status_line();
    if (error)
        problem_ = terminal::messages::about_file(messages::could_not_write_file, name_,
                                                  os::error_text(error));
    return problem_;
}

}  // namespace client
