#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace client {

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
class HistoryFile {
public:
    static constexpr std::size_t keep = 1000;

    explicit HistoryFile(const HistoryLocation& location);

    // The lines kept, oldest first.
    const std::deque<std::string>& lines() const { return lines_; }
    void append(const std::string& line);

    // A warning not yet shown, once; empty otherwise.
    std::string take_warning();

private:
    void load();
    void rewrite();
    void fail(std::string_view what, int error);

    std::string path_;
    std::deque<std::string> lines_;
    std::size_t lines_in_file_ = 0;
    bool failed_ = false;
    std::string warning_;
};

}  // namespace client
