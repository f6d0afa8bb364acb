#include "client/file_buffer.h"

#include <cerrno>

namespace client {

FileBuffer::FileBuffer(std::FILE* file, Ownership ownership) : file_(file), ownership_(ownership) {
    if (ownership_ == owned)
        std::setvbuf(file_, nullptr, _IONBF, 0);  // the buffer is ours
    setp(buffer_, buffer_ + sizeof buffer_);
}

int FileBuffer::close() {
    if (!file_)
        return error_;
    drain();
    if ((ownership_ == owned ? std::fclose(file_) : std::fflush(file_)) != 0)
        note(errno);
    file_ = nullptr;
    return error_;
}

FileBuffer::int_type FileBuffer::overflow(int_type c) {
    drain();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int FileBuffer::sync() {
    drain();
    if (file_ && !error_ && std::fflush(file_) != 0)
        note(errno);
    return 0;
}

void FileBuffer::drain() {
    auto count = static_cast<std::size_t>(pptr() - pbase());
    if (count != 0 && file_ && !error_ && std::fwrite(pbase(), 1, count, file_) != count)
        note(errno);
    setp(buffer_, buffer_ + sizeof buffer_);
}

void FileBuffer::note(int error) {
    if (!error_)
        error_ = error ? error : EIO;
}

}  // namespace client
