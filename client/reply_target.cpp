#include "client/reply_target.h"

#include "client/redirection.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <streambuf>

namespace client {
namespace {

std::string reason(int error) { return error ? std::strerror(error) : "unknown error"; }

// A buffered stream buffer over a C file that remembers why the first
// write failed, since errno is long overwritten by the time the reply has
// ended. Later writes are dropped so that the reply is still read to its end.
class FileBuffer : public std::streambuf {
public:
    explicit FileBuffer(std::FILE* file) : file_(file) {
        std::setvbuf(file_, nullptr, _IONBF, 0);  // the buffer is ours
        setp(buffer_, buffer_ + sizeof buffer_);
    }
    ~FileBuffer() override { close(); }

    int close() {
        if (!file_)
            return error_;
        drain();
        if (std::fclose(file_) != 0)
            note(errno);
        file_ = nullptr;
        return error_;
    }

protected:
    int_type overflow(int_type c) override {
        drain();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        drain();
        return 0;
    }

private:
    void drain() {
        auto count = static_cast<std::size_t>(pptr() - pbase());
        if (count != 0 && !error_ && std::fwrite(pbase(), 1, count, file_) != count)
            note(errno);
        setp(buffer_, buffer_ + sizeof buffer_);
    }
    void note(int error) {
        if (!error_)
            error_ = error ? error : EIO;
    }

    std::FILE* file_;
    int error_ = 0;
    char buffer_[1 << 16];
};

}  // namespace

class FileStream {
public:
    explicit FileStream(std::FILE* file) : buffer(file), stream(&buffer) {}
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

std::ostream& ReplyTarget::stream() { return file_ ? file_->stream : console_; }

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
