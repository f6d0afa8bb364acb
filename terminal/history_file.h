#pragma once

#include "os/locked_file.h"
#include "terminal/history_location.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace terminal {

// The history file: one line a line, the newest last, at most `keep` of
// them. Lines are appended the moment they are accepted, so a client that
// is killed loses none; the file is trimmed to the newest `keep` when it is
// loaded and whenever it has grown to twice that. A file or folder made
// here is private to the user. A line that starts with a space is never
// written (the shells' mark for a line that holds a secret), nor one
// longer than `longest_line`.
//
// Sessions open at once share the file: each append and each trim holds
// the file's lock, for as long as the other sessions keep it; a trim
// keeps the newest lines of the file as it is then (other sessions' lines
// among them), and an append that fails is undone, so that the file holds
// whole lines only. A history file that is a symbolic link stays one: the
// trim replaces its target. Only a regular file is taken.
//
// A failure costs no line after it: it is told once, in take_warning(),
// the history goes on in memory, and the next line tries the file again
// (told again only after the file has worked once more). A trim that
// cannot be done (a folder the user cannot write) is told once too, and
// lines are appended all the same; it is tried again once as many lines
// again have come.
class HistoryFile {
public:
    static constexpr std::size_t keep = 1000;
    // A longer line is no command that anyone types: it is not kept, and a
    // trim leaves it out of the file. As long as a terminal's own line
    // editing takes (4,096 bytes on Linux) and the demo server's longest
    // command, and it bounds what a start reads: at most `keep` lines of
    // it, 4 MiB.
    static constexpr std::size_t longest_line = 4096;

    explicit HistoryFile(const HistoryLocation& location);
    HistoryFile(const HistoryFile&) = delete;
    HistoryFile& operator=(const HistoryFile&) = delete;

    // The lines kept, oldest first.
    const std::deque<std::string>& lines() const { return lines_; }
    void append(const std::string& line);

    // The warnings not yet shown, a line each; empty when there are none.
    std::string take_warning();

private:
    // What this session last saw of the file, so that an append reads only
    // the lines that other sessions added since.
    struct Seen {
        os::FileMark mark;
        std::uint64_t size = 0;
        std::size_t lines = 0;  // as its newlines count them, at least
    };

    void load();
    int add_to_file(const std::string& line);
    int open_for_append(os::LockedFile& file);
    int catch_up(const os::LockedFile& file);
    void trim(os::LockedFile& file, const std::deque<std::string>& newest);
    void fail(bool& told, std::string_view what, int error);

    std::string path_;
    bool make_folders_ = false;
    std::deque<std::string> lines_;
    Seen seen_;
    std::size_t trim_at_ = 2 * keep;  // lines in the file that call for a trim
    // Each kind of failure is told once, until that kind of work succeeds.
    bool told_file_failure_ = false, told_trim_failure_ = false;
    std::string warning_;
};

}  // namespace terminal
