/*
 * Keeps the typed lines in memory and in a file that outlasts the run. Loading fills lines_ with
 * the newest lines, and append() adds to memory first and to the file second. lines_in_file_
 * counts what the file holds, which may be more than memory does, and decides when rewrite() trims
 * it. The first failure sets failed_, after which append() leaves the file alone and works in
 * memory only.
 */
#include "client/history_file.h"

#include "net/platform.h"
#include "net/texts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace client {
namespace {

// Makes each missing folder on the way to `file`, private to the user.
int make_folders_for(const std::string& file) {
    // The search starts at 1 to pass over the root's slash. For "/a/b/history" it makes "/a" and
    // then "/a/b"; the last part has no slash after it and is left for the file itself.
    for (std::size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1)) {
        if (::mkdir(file.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

int read_whole(int fd, std::string& text) {
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Opens `path` with `flags` (made private to the user when it is created),
// writes `text` and closes it. Returns 0 or the error number that stopped it.
int write_file(const std::string& path, int flags, const std::string& text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
    if (fd < 0)
        return errno;
    int error = net::write_all(fd, text.data(), text.size());
    // A failed close counts only if the write went well, so that the first error is the one
    // returned.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

}  // namespace

HistoryLocation history_location(const char* chosen, const char* state_home, const char* home) {
    if (chosen)
        return {chosen, false};
    // A relative XDG_STATE_HOME is to be ignored, as its convention says.
    if (state_home && state_home[0] == '/')
        return {std::string(state_home) + "/console-client/history", true};
    if (home && home[0] != '\0')
        return {std::string(home) + "/.local/state/console-client/history", true};
    return {};
}

HistoryLocation history_location_from_environment() {
    return history_location(std::getenv("CONSOLE_CLIENT_HISTORY"), std::getenv("XDG_STATE_HOME"),
                            std::getenv("HOME"));
}

HistoryFile::HistoryFile(const HistoryLocation& location) : path_(location.path) {
    if (path_.empty())
        return;
    if (location.make_folders) {
        if (int error = make_folders_for(path_)) {
            fail(texts::could_not_write_history, error);
            return;
        }
    }
    load();
}

void HistoryFile::load() {
    std::string text;
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : read_whole(fd, text);
    if (fd >= 0)
        ::close(fd);
    if (error) {
        if (error != ENOENT)  // no history yet
            fail(texts::could_not_read_history, error);
        return;
    }
    for (std::size_t at = 0, end; at < text.size(); at = end + 1, ++lines_in_file_) {
        // A last line without a newline counts too: find() gives npos, which the minimum turns
        // into the text's end. So "a\nb" yields "a" and "b".
        end = std::min(text.find('\n', at), text.size());
        lines_.push_back(text.substr(at, end - at));
        if (lines_.size() > keep)
            lines_.pop_front();
    }
    // A file of 1500 lines leaves the newest 1000 in memory and is cut down to them here.
    if (lines_in_file_ > keep)
        rewrite();
}

void HistoryFile::append(const std::string& line) {
    // Only a repeat of the newest line is skipped; the same line further back is kept again.
    if (line.empty() || line[0] == ' ' || (!lines_.empty() && lines_.back() == line))
        return;
    lines_.push_back(line);
    if (lines_.size() > keep)
        lines_.pop_front();
    if (path_.empty() || failed_)
        return;
    if (int error = write_file(path_, O_APPEND, line + "\n")) {
        fail(texts::could_not_write_history, error);
        return;
    }
    // Trimming at twice the limit spares a rewrite for each line: from 1000 lines, the file is
    // next rewritten after 1000 more.
    if (++lines_in_file_ >= 2 * keep)
        rewrite();
}

// The newest lines into a new file that then takes the old one's place, so
// that the history is whole at every moment.
void HistoryFile::rewrite() {
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\n";
    const std::string fresh = path_ + ".new";
    int error = write_file(fresh, O_TRUNC, text);
    // The new file is in the same folder, so the rename stays within one file system and replaces
    // the old file in one step.
    if (error == 0 && ::rename(fresh.c_str(), path_.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(fresh.c_str());
        fail(texts::could_not_write_history, error);
        return;
    }
    lines_in_file_ = lines_.size();
}

void HistoryFile::fail(std::string_view what, int error) {
    if (failed_)
        return;
    // Stays set for the life of the object, so a later failure neither replaces the first warning
    // nor adds another.
    failed_ = true;
    warning_ =
        std::string(what) + path_ + std::string(texts::after_file_name) + std::strerror(error);
}

std::string HistoryFile::take_warning() {
    return std::exchange(warning_, {});
}

}  // namespace client
