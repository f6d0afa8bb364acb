/*
 * Collects small writes in memory and passes large ones straight to the file's descriptor. Both
 * ways end in write_out, which does nothing once an error is noted, so a failed file swallows the
 * rest without stopping the writer. The first error stays in error_ for sync() and close() to
 * report.
 */
#include "client/file_buffer.h"

#include "os/error_text.h"
#include "os/files.h"

#include <cerrno>
#include <cstring>

namespace client {

FileBuffer::FileBuffer(std::FILE* file, Ownership ownership)
    : file_(file),
      ownership_(ownership),
      fd_(os::descriptor_of(file)),
      pipe_(ownership == owned && os::can_break_pipe(fd_)),
      buffer_(new char[size]) {
    setp(buffer_.get(), buffer_.get() + size);
}

std::error_code FileBuffer::close() {
    if (!file_)
        return error_;
    drain();
    if ((ownership_ == owned ? std::fclose(file_) : std::fflush(file_)) != 0)
        note_failure();
    file_ = nullptr;
    return error_;
}

std::streamsize FileBuffer::xsputn(const char* data, std::streamsize count) {
    const auto length = static_cast<std::size_t>(count);
    // With 4096 as the limit, 5000 bytes first push out what is buffered, to keep the order, and
    // are then written directly. For 100 bytes with 50 free, the buffer is emptied and then takes
    // them; a piece below the limit fits an empty buffer.
    if (length >= direct_from || count > epptr() - pptr())
        drain();
    if (length >= direct_from) {
        write_out(data, length);
    } else {
        std::memcpy(pptr(), data, length);
        pbump(static_cast<int>(count));
    }
    return count;
}

FileBuffer::int_type FileBuffer::overflow(int_type c) {
    drain();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

// A failure shows in the stream's state once the stream is flushed. A
// borrowed file's own stream is flushed before each of our writes, and
// alone when we have nothing to write.
int FileBuffer::sync() {
    if (pptr() != pbase())
        drain();
    else if (ownership_ == borrowed && file_)
        flush_c_stream();
    return error_ ? -1 : 0;
}

void FileBuffer::drain() {
    auto count = static_cast<std::size_t>(pptr() - pbase());
    // Resetting the pointers leaves the bytes in place for the write below; after a failure they
    // are simply dropped.
    setp(buffer_.get(), buffer_.get() + size);
    write_out(buffer_.get(), count);
}

void FileBuffer::write_out(const char* data, std::size_t count) {
    if (count == 0 || !file_ || error_)
        return;
    if (ownership_ == borrowed)
        flush_c_stream();
    if (!error_)
        note(pipe_ ? os::write_all_to_pipe(fd_, data, count) : os::write_all(fd_, data, count));
    written_ += count;
    if (written_hook_ && !error_)
        written_hook_(written_);
}

void FileBuffer::flush_c_stream() {
    if (os::stream_holds_output(file_) && std::fflush(file_) != 0)
        note_failure();
}

void FileBuffer::note(const std::error_code& error) {
    if (!error_)
        error_ = error;
}

void FileBuffer::note_failure() {
    // EIO stands in when errno is 0, since a zero code would count as success.
    note(os::errno_code(errno ? errno : EIO));
}

}  // namespace client
