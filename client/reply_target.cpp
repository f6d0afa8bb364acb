/*
 * Routes one reply's text to the console or to a file opened on construction. While file_ is null,
 * stream() gives the console, even after a failed open, so ready() is to be asked first. finish()
 * closes the file and returns a write failure as text; a second call returns an empty one.
 */
#include "client/reply_target.h"

#include "client/file_buffer.h"
#include "client/messages.h"
#include "client/redirection.h"
#include "client/terminal/status_line.h"
#include "os/console.h"

#include <cerrno>
#include <cstdio>
#include <ostream>

namespace client {
class FileStream {
public:
    explicit FileStream(std::FILE* file) : buffer(file, FileBuffer::owned), stream(&buffer) {}
    // Declared before the stream, which is given its address: built first, destroyed last.
    FileBuffer buffer;
    std::ostream stream;
};

ReplyTarget::ReplyTarget(const std::string& destination, std::ostream& console, bool progress)
    : console_(console) {
    if (destination == console_destination)
        return;
    // Cleared so that an open that fails without setting errno is not reported with an older
    // error.
    errno = 0;
    // Text mode, as the platform writes text files; on POSIX that is binary.
    std::FILE* file = std::fopen(destination.c_str(), "w");
    if (!file) {
        problem_ = messages::about_file(messages::could_not_open_file, destination,
                                        messages::reason_for(errno));
        return;
    }
    file_ = std::make_unique<FileStream>(file);
    name_ = destination;
    if (progress) {
        progress_ = std::make_unique<StatusLine>(console_, name_, os::terminal_columns());
        file_->buffer.on_written([this](std::uint64_t bytes) { progress_->update(bytes); });
    }
}

// Defined here, where the types behind both unique_ptrs are complete.
ReplyTarget::~ReplyTarget() = default;

std::ostream& ReplyTarget::stream() {
    return file_ ? file_->stream : console_;
}

void ReplyTarget::flush() {
    if (file_)
        file_->stream.flush();
}

void ReplyTarget::clear_console_line() {
    if (progress_)
        progress_->erase();
}

std::string ReplyTarget::finish() {
    if (!file_)
        return {};
    int error = file_->buffer.close();
    file_.reset();
    // Only after the close, whose last writes may still update the status line.
    clear_console_line();
    if (error)
        problem_ = messages::about_file(messages::could_not_write_file, name_,
                                        messages::reason_for(error));
    return problem_;
}

}  // namespace client
