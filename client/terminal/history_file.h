#pragma once

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

namespace client {

// Owns one file descriptor.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

// Where the line editor's history lasts between runs.
struct HistoryLocation {
    std::string path;           // empty: nowhere
    bool make_folders = false;  // the folders above it are made where missing
};

// CONSOLE_CLIENT_HISTORY when it is set (empty: nowhere), else
// $XDG_STATE_HOME/console-client/history (when absolute), else
// $HOME/.local/state/console-client/history; each argument is the value of
// that variable, or null when it is not set.
HistoryLocation history_location(const char* chosen, const char* state_home, const char* home);
HistoryLocation history_location_from_environment();

// The history file: one line a line, the newest last, at most `keep` of
// them. Lines are appended the moment they are accepted, so a client that
// is killed loses none; the file is trimmed to the newest `keep` when it is
// loaded and whenever it has grown to twice that. A file or folder made
// here is private to the user (0600, 0700). A line that starts with a space
// is never written (the shells' mark for a line that holds a secret). A
// file that cannot be read or written is told once, in warning(), and the
// history goes on in memory.
//
// Sessions open at once share the file: each append and each trim holds
// the file's lock, a trim keeps the newest lines of the file as it is then
// (other sessions' lines among them), and an append that fails is undone,
// so that the file holds whole lines only. A history file that is a
// symbolic link stays one: the trim replaces its target. Only a regular
// file is taken; anything else (a FIFO, a device) costs the warning.
class HistoryFile {
public:
    static constexpr std::size_t keep = 1000;

    explicit HistoryFile(const HistoryLocation& location);
    HistoryFile(const HistoryFile&) = delete;
    HistoryFile& operator=(const HistoryFile&) = delete;

    // The lines kept, oldest first.
    const std::deque<std::string>& lines() const { return lines_; }
    void append(const std::string& line);

    // A warning not yet shown, once; empty otherwise.
    std::string take_warning();

    // The names a trim tries, in this order, for the new file it writes
    // beside `target` before that file takes the target's place.
    static constexpr unsigned temporary_attempts = 16;
    static std::string temporary_name(const std::string& target, unsigned attempt);

private:
    class Locked;

    // What this session last saw of the file, so that an append reads only
    // the lines that other sessions added since. `pin` keeps that file in
    // use, so that no file made later can take its inode number.
    struct Seen {
        Descriptor pin;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::size_t lines = 0;  // the newlines in it
        bool whole = true;      // it ends with a newline, or is empty

        void add(const std::string& text);  // that much more seen, at the end
    };

    void load();
    int add_to_file(const std::string& line);
    int catch_up(const Locked& file);
    int trim(const Locked& file, const std::string& text);
    void see(int fd, const std::string& text);
    void fail(std::string_view what, int error);

    std::string path_;
    std::deque<std::string> lines_;
    Seen seen_;
    bool failed_ = false;
    std::string warning_;
};

}  // namespace client
