#pragma once

#include <cstdio>
#include <streambuf>

namespace client {

// A stream buffer of our own over a C file: output collects in a large
// buffer and goes out in large writes. It remembers why the first write
// failed, since errno is long overwritten by the time a reply has ended;
// later writes are dropped, so that a reply is still read to its end.
class FileBuffer : public std::streambuf {
public:
    enum Ownership { owned, borrowed };

    FileBuffer(std::FILE* file, Ownership ownership);
    ~FileBuffer() override { close(); }
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    // Writes out what is buffered and closes an owned file (a borrowed one
    // is only flushed). Returns the error number of the first failure, or 0.
    // A borrowed file keeps its own buffering, since others write to it too.
    int close();

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    void drain();
    void note(int error);

    std::FILE* file_;
    Ownership ownership_;
    int error_ = 0;
    char buffer_[1 << 16];
};

}  // namespace client
