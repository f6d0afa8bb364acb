#include "client/reply_target.h"

#include "client/file_buffer.h"
#include "client/redirection.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace client {
namespace {

std::string reason(int error) {
    return error ? std::strerror(error) : "unknown error";
}

}  // namespace

class FileStream {
public:
    explicit FileStream(std::FILE* file) : buffer(file, FileBuffer::owned), stream(&buffer) {}
    FileBuffer buffer;
    std::ostream stream;
};

ReplyTarget::ReplyTarget(const std::string& destination, std::ostream& console)
    : console_(console) {
    if (destination == console_destination)
        return;
    errno = 0;
    // Text mode, as the platform writes text files; on POSIX that is binary.
    std::FILE* file = std::fopen(destination.c_str(), "w");
    if (!file) {
        problem_ = "Could not open file \"" + destination + "\": " + reason(errno);
        return;
    }
    file_ = std::make_unique<FileStream>(file);
    name_ = destination;
}

ReplyTarget::~ReplyTarget() = default;

std::ostream& ReplyTarget::stream() {
    return file_ ? file_->stream : console_;
}

std::string ReplyTarget::finish() {
    if (!file_)
        return {};
    int error = file_->buffer.close();
    file_.reset();
    if (error)
        problem_ = "Could not write file \"" + name_ + "\": " + reason(error);
    return problem_;
}

}  // namespace client
