// A regular file that several processes share at once, each holding its
// lock while it reads the file, appends to it or replaces it: the history
// file's work on each platform (locked_file_posix.cpp, _windows.cpp).
//
// POSIX: the lock is the file's own (flock). A file replaced while a
// process waited for its lock is no longer at the name, so open() takes
// the lock and then checks that the file locked is still the one at the
// name, as many times as it takes.
//
// Windows: a file that is open cannot be replaced, and a process waiting
// for a file's lock holds it open; so the lock that lets a file be
// replaced is on a lock file beside it ("NAME.lock"), which is never
// replaced, and the file itself is opened only once that lock is held.
// The file is locked too (LockFileEx), so that processes that could not
// open the lock file (a folder they cannot write) still append one at a
// time; they cannot replace the file.
#pragma once

#include "os/owned.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace os {

// What the calls below fail with: the system's error number (errno; on
// Windows GetLastError's), or this one for a name that holds something
// else than a regular file (a folder, a FIFO, a device).
constexpr int not_a_regular_file = -1;
// Whether `error` says that there is nothing at the name.
bool names_nothing(int error);

// Makes each missing folder on the way to the file `path`, private to the
// user. Returns 0 or the error.
int make_folders_for(const std::string& path);

// Which file was seen: the same file under any name, another file at the
// same name. On POSIX it holds the file open, so that no file made later
// takes its inode number while it is asked; on Windows, where a file held
// open could not be replaced, it holds the file's index alone.
class FileMark {
    friend class LockedFile;

    std::uint64_t device_ = 0, index_ = 0;
    bool valid_ = false;
    Descriptor pin_;
};

class LockedFile {
public:
    enum class Access { read, write };  // write: the file is made (0600) where missing

    LockedFile();
    ~LockedFile();  // the lock is let go
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // Opens the file at `path` and waits until its lock is held. Symbolic
    // links are followed: the file is their target. Only a regular file
    // is taken, and opening something else never waits (a FIFO, say).
    int open(const std::string& path, Access access);

    std::uint64_t size() const;
    // Up to `length` bytes from `offset` on; `got` says how many (0 at the
    // end of the file).
    int read_at(std::uint64_t offset, char* buffer, std::size_t length, std::size_t& got) const;
    // Writes `text` at the file's end: all of it, or, when a write fails,
    // none (what it wrote is cut off again).
    int append(std::string_view text);
    FileMark mark() const;
    bool is(const FileMark& mark) const;

    // Writes `text` into a new file beside the target (at the first of the
    // temporary names that is free; nothing found at those names is
    // followed) and puts it in the target's place in one step, so that the
    // file is whole at every moment; a temporary file that a failure
    // leaves is removed. `fresh` is then the new file's mark. The last
    // call on this object.
    int replace(const std::string& text, FileMark& fresh);

    // The names that replace() tries, in this order, beside `target`.
    static constexpr unsigned temporary_attempts = 16;
    static std::string temporary_name(const std::string& target, unsigned attempt);

private:
    void let_go();

    struct Held;  // the platform's handles and what it knows of the file
    std::unique_ptr<Held> held_;
};

}  // namespace os
