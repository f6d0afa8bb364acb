#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <streambuf>
#include <system_error>

namespace client {

// A stream buffer of our own over a C file, through which the console's
// output and each reply's file are written: small pieces collect in a
// buffer, and a large one (the relay's run of a reply) goes out to the
// file's descriptor from where it lies, after what is buffered, without
// being copied. It remembers why the first write failed, since errno is
// long overwritten by the time a reply has ended; later writes are
// dropped, so that a reply is still read to its end.
class FileBuffer : public std::streambuf {
public:
    // An owned file is one the client opened for a reply: it is closed at
    // the end, and a reader that leaves it (a FIFO) only fails the write.
    // A borrowed one is standard output, which the line editor writes to
    // through the C stream as well: that stream is flushed before each of
    // our writes, so that the order holds.
    enum Ownership { owned, borrowed };

    // The buffer holds prompts, messages and the short pieces of replies.
    static constexpr std::size_t size = std::size_t{1} << 16;
    // From this size on, a piece is written out as it lies.
    static constexpr std::size_t direct_from = std::size_t{1} << 12;

    FileBuffer(std::FILE* file, Ownership ownership);
    ~FileBuffer() override { close(); }
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    // Writes out what is buffered and closes an owned file (a borrowed one
    // is only flushed). Returns the first failure, or no error.
    std::error_code close();

    // Runs `hook` with the count of bytes written so far after each write.
    void on_written(std::function<void(std::uint64_t)> hook) { written_hook_ = std::move(hook); }

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    void drain();
    void write_out(const char* data, std::size_t count);
    void flush_c_stream();  // a borrowed file's own stream, when it holds output
    void note(const std::error_code& error);
    void note_failure();  // a C stream call failed: errno tells why

    std::FILE* file_;
    Ownership ownership_;
    int fd_;     // the file's descriptor, asked once
    bool pipe_;  // an owned file whose reader can leave: see os::write_all_to_pipe
    std::error_code error_;
    std::uint64_t written_ = 0;
    std::function<void(std::uint64_t)> written_hook_;
    std::unique_ptr<char[]> buffer_;
};

}  // namespace client
