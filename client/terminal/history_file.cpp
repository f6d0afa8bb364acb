#include "client/terminal/history_file.h"

#include "client/messages.h"
#include "os/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace client {
namespace {

// What a path that is no regular file is refused with, beside the error
// numbers (all positive) of the calls that fail.
constexpr int not_regular = -1;

constexpr int most_link_hops = 40;  // as the kernel allows
constexpr int most_opens = 8;       // for a file replaced each time it was being locked

int refusal(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : not_regular;
}

// Makes each missing folder on the way to `file`, private to the user.
int make_folders_for(const std::string& file) {
    for (std::size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1)) {
        if (::mkdir(file.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

// Everything in `fd` from `offset` to its end.
int read_from(int fd, off_t offset, std::string& text) {
    char buffer[8192];
    for (;;) {
        ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        text.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
}

int read_link(const std::string& path, std::string& to) {
    for (std::size_t size = 256;; size *= 2) {
        to.resize(size);
        ssize_t n = ::readlink(path.c_str(), to.data(), size);
        if (n < 0)
            return errno;
        if (static_cast<std::size_t>(n) < size) {
            to.resize(static_cast<std::size_t>(n));
            return 0;
        }
    }
}

// The file that `path` names through the symbolic links at its end, so
// that a trim replaces a link's target and the link stays a link. A name
// with nothing there is the answer too: the first append makes the file.
int follow_links(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(info.st_mode))
            return S_ISREG(info.st_mode) ? 0 : refusal(info.st_mode);
        if (hops == most_link_hops)
            return ELOOP;
        std::string to;
        if (int error = read_link(target, to))
            return error;
        target = to[0] == '/' ? to : target.substr(0, target.rfind('/') + 1) + to;
    }
}

// Takes `fd` only when it is a regular file; its reads and writes wait as
// usual from here (it was opened without waiting, as a FIFO would wait
// for its other end).
int take_regular(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return refusal(info.st_mode);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return errno;
    return 0;
}

int lock(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Writes `text` into a new file beside `target` and renames it over the
// target, so that the history is whole at every moment. The new name is
// made afresh (O_EXCL, O_NOFOLLOW): nothing found at such a name is
// followed, and a file that a failure leaves is removed. `fresh` is then
// the file at the target's name.
int replace(const std::string& target, const std::string& text, Descriptor& fresh) {
    std::string name;
    for (unsigned attempt = 0; fresh.get() < 0; ++attempt) {
        if (attempt == HistoryFile::temporary_attempts)
            return EEXIST;
        name = HistoryFile::temporary_name(target, attempt);
        fresh = Descriptor(
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fresh.get() < 0 && errno != EEXIST)
            return errno;
    }
    int error = os::write_all(fresh.get(), text.data(), text.size());
    if (error == 0 && ::fsync(fresh.get()) != 0)
        error = errno;
    if (error == 0 && ::rename(name.c_str(), target.c_str()) != 0)
        error = errno;
    if (error)
        ::unlink(name.c_str());
    return error;
}

// The newest `HistoryFile::keep` lines of `text`; `total` counts them all.
std::deque<std::string> newest_lines(const std::string& text, std::size_t& total) {
    std::deque<std::string> lines;
    total = 0;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1, ++total) {
        end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        if (lines.size() > HistoryFile::keep)
            lines.pop_front();
    }
    return lines;
}

}  // namespace

// The history file opened and locked (flock), taken only when it is a
// regular file and still the file at its name once the lock is held: a
// trim in another session may have renamed a new file over it meanwhile,
// and a line appended to the old one would be lost. As each trim holds
// the lock of the file it replaces, a file found at its name under the
// lock stays there until the lock is let go.
class HistoryFile::Locked {
public:
    Locked() = default;
    ~Locked() {
        if (fd_.get() >= 0)
            ::flock(fd_.get(), LOCK_UN);  // the session may keep a copy of the descriptor
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    int open(const std::string& path, int flags);
    int fd() const { return fd_.get(); }
    const std::string& target() const { return target_; }  // the name, links followed
    const struct stat& info() const { return info_; }

private:
    Descriptor fd_;
    std::string target_;
    struct stat info_ {};
};

int HistoryFile::Locked::open(const std::string& path, int flags) {
    int error = EAGAIN;
    for (int attempt = 0; attempt < most_opens; ++attempt) {
        if ((error = follow_links(path, target_)))
            return error;
        Descriptor fd(::open(target_.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0) {
            error = errno;
            if (error == ELOOP)
                continue;  // a link put there since it was followed: followed afresh
            return error;
        }
        if ((error = take_regular(fd.get())) || (error = lock(fd.get())))
            return error;
        struct stat at_name {};
        if (::fstat(fd.get(), &info_) != 0)
            return errno;
        if (::lstat(target_.c_str(), &at_name) == 0 && at_name.st_dev == info_.st_dev &&
            at_name.st_ino == info_.st_ino) {
            fd_ = std::move(fd);
            return 0;
        }
        error = EAGAIN;
    }
    return error;
}

HistoryLocation history_location(const char* chosen, const char* state_home, const char* home) {
    if (chosen)
        return {chosen, false};
    // A relative XDG_STATE_HOME is to be ignored, as its convention says.
    if (state_home && state_home[0] == '/')
        return {std::string(state_home) + '/' + messages::program_name.data() + "/history", true};
    if (home && home[0] != '\0')
        return {std::string(home) + "/.local/state/" + messages::program_name.data() + "/history",
                true};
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
            fail(messages::could_not_write_history, error);
            return;
        }
    }
    load();
}

Descriptor::~Descriptor() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::string HistoryFile::temporary_name(const std::string& target, unsigned attempt) {
    return target + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

void HistoryFile::load() {
    Locked file;
    std::string text;
    int error = file.open(path_, O_RDONLY);
    if (error == 0)
        error = read_from(file.fd(), 0, text);
    if (error) {
        if (error != ENOENT)  // no history yet
            fail(messages::could_not_read_history, error);
        return;
    }
    std::size_t total = 0;
    lines_ = newest_lines(text, total);
    see(file.fd(), text);
    if (total > keep) {
        if ((error = trim(file, text)))
            fail(messages::could_not_write_history, error);
    }
}

void HistoryFile::append(const std::string& line) {
    if (line.empty() || line[0] == ' ' || (!lines_.empty() && lines_.back() == line))
        return;
    lines_.push_back(line);
    if (lines_.size() > keep)
        lines_.pop_front();
    if (path_.empty() || failed_)
        return;
    if (int error = add_to_file(line))
        fail(messages::could_not_write_history, error);
}

void HistoryFile::Seen::add(const std::string& text) {
    size += static_cast<off_t>(text.size());
    lines += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty())
        whole = text.back() == '\n';
}

int HistoryFile::add_to_file(const std::string& line) {
    Locked file;
    if (int error = file.open(path_, O_RDWR | O_APPEND | O_CREAT))
        return error;
    if (int error = catch_up(file))
        return error;
    // A line torn by an earlier crash gets its end, so that this one stands alone.
    const std::string text = (seen_.whole ? "" : "\n") + line + "\n";
    if (int error = os::write_all(file.fd(), text.data(), text.size())) {
        // Undone, so that the file holds whole lines only.
        while (::ftruncate(file.fd(), seen_.size) != 0 && errno == EINTR) {
        }
        return error;
    }
    seen_.add(text);
    if (seen_.lines < 2 * keep)
        return 0;
    std::string all;
    if (int error = read_from(file.fd(), 0, all))
        return error;
    return trim(file, all);
}

// Brings seen_ up to the file as it is now, reading only what other
// sessions appended since; all of it when it is another file (a trim put
// it there) or shorter than it was.
int HistoryFile::catch_up(const Locked& file) {
    const struct stat& info = file.info();
    const bool same = seen_.pin.get() >= 0 && info.st_dev == seen_.device &&
                      info.st_ino == seen_.inode && info.st_size >= seen_.size;
    std::string text;
    if (int error = read_from(file.fd(), same ? seen_.size : 0, text))
        return error;
    if (same)
        seen_.add(text);
    else
        see(file.fd(), text);
    return 0;
}

// The newest lines of the file as it is (`text`, read under its lock), so
// that the lines of every session are kept, not this one's alone.
int HistoryFile::trim(const Locked& file, const std::string& text) {
    std::size_t total = 0;
    std::string newest;
    for (const std::string& line : newest_lines(text, total))
        newest += line + "\n";
    Descriptor fresh;
    if (int error = replace(file.target(), newest, fresh))
        return error;
    see(fresh.get(), newest);
    return 0;
}

// Takes `fd`, which holds `text`, as the file this session has seen.
void HistoryFile::see(int fd, const std::string& text) {
    struct stat info {};
    ::fstat(fd, &info);
    seen_ = Seen{};
    seen_.pin = Descriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0));  // none: read whole the next time
    seen_.device = info.st_dev;
    seen_.inode = info.st_ino;
    seen_.add(text);
}

void HistoryFile::fail(std::string_view what, int error) {
    if (failed_)
        return;
    failed_ = true;
    warning_ = messages::about_file(what, path_,
                                    error == not_regular ? std::string(messages::not_a_regular_file)
                                                         : messages::reason_for(error));
}

std::string HistoryFile::take_warning() {
    return std::exchange(warning_, {});
}

}  // namespace client
