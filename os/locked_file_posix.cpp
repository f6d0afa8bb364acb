#include "os/files.h"
#include "os/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace os {

struct LockedFile::Held {
    Descriptor fd;
    std::string target;  // the name, its links followed
    struct stat info {};
};

namespace {

constexpr int most_link_hops = 40;  // as the kernel allows

int refusal(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : not_a_regular_file;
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
// that a replace puts the new file at a link's target and the link stays
// a link. A name with nothing there is the answer too: a write makes it.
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

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A new file at the first free temporary name beside `target`, made
// afresh (O_EXCL, O_NOFOLLOW): nothing found at such a name is followed.
int make_temporary(const std::string& target, std::string& name, Descriptor& fresh) {
    for (unsigned attempt = 0; attempt < LockedFile::temporary_attempts; ++attempt) {
        name = LockedFile::temporary_name(target, attempt);
        fresh.reset(
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fresh.valid())
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

}  // namespace

bool names_nothing(int error) {
    return error == ENOENT;
}

int make_folders_for(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (::mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

LockedFile::LockedFile() = default;

// Let go explicitly: a mark may keep a copy of the descriptor, and with
// it the lock.
void LockedFile::let_go() {
    if (held_ && held_->fd.valid())
        ::flock(held_->fd.get(), LOCK_UN);
    held_.reset();
}

LockedFile::~LockedFile() {
    let_go();
}

// A trim in another process may have renamed a new file over the one
// opened here while this one waited for its lock, and a line appended to
// the old one would be lost: the file is taken once it is still the file
// at its name under the lock. As each replace holds the lock of the file
// it replaces, a file found at its name under the lock stays there until
// the lock is let go. Each new round means that another process has
// replaced the file meanwhile, so the rounds end as soon as the others
// leave the lock alone for a moment.
int LockedFile::open(const std::string& path, Access access) {
    let_go();
    held_ = std::make_unique<Held>();
    const int flags = access == Access::write ? O_RDWR | O_APPEND | O_CREAT : O_RDONLY;
    for (;;) {
        if (int error = follow_links(path, held_->target))
            return error;
        Descriptor fd(::open(held_->target.c_str(),
                             flags | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
        if (!fd.valid()) {
            if (errno == ELOOP)
                continue;  // a link put there since it was followed: followed afresh
            return errno;
        }
        if (int error = take_regular(fd.get()))
            return error;
        if (int error = lock(fd.get()))
            return error;
        struct stat at_name {};
        if (::fstat(fd.get(), &held_->info) != 0)
            return errno;
        if (::lstat(held_->target.c_str(), &at_name) == 0 && same_file(at_name, held_->info)) {
            held_->fd = std::move(fd);
            return 0;
        }
    }
}

std::uint64_t LockedFile::size() const {
    return static_cast<std::uint64_t>(held_->info.st_size);
}

int LockedFile::read_at(std::uint64_t offset, char* buffer, std::size_t length,
                        std::size_t& got) const {
    for (;;) {
        const ssize_t n = ::pread(held_->fd.get(), buffer, length, static_cast<off_t>(offset));
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

int LockedFile::append(std::string_view text) {
    const int fd = held_->fd.get();
    if (int error = write_all(fd, text.data(), text.size()).value()) {
        while (::ftruncate(fd, held_->info.st_size) != 0 && errno == EINTR) {
        }
        return error;
    }
    held_->info.st_size += static_cast<off_t>(text.size());
    return 0;
}

FileMark LockedFile::mark() const {
    FileMark mark;
    mark.device_ = static_cast<std::uint64_t>(held_->info.st_dev);
    mark.index_ = static_cast<std::uint64_t>(held_->info.st_ino);
    mark.pin_.reset(::fcntl(held_->fd.get(), F_DUPFD_CLOEXEC, 0));
    mark.valid_ = mark.pin_.valid();  // none: the file is taken as another one next time
    return mark;
}

bool LockedFile::is(const FileMark& mark) const {
    return mark.valid_ && mark.device_ == static_cast<std::uint64_t>(held_->info.st_dev) &&
           mark.index_ == static_cast<std::uint64_t>(held_->info.st_ino);
}

int LockedFile::replace(const std::string& text, FileMark& fresh) {
    std::string name;
    Descriptor file;
    if (int error = make_temporary(held_->target, name, file))
        return error;
    int error = write_all(file.get(), text.data(), text.size()).value();
    if (error == 0 && ::fsync(file.get()) != 0)
        error = errno;
    struct stat info {};
    if (error == 0 && ::fstat(file.get(), &info) != 0)
        error = errno;
    if (error == 0 && ::rename(name.c_str(), held_->target.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(name.c_str());
        return error;
    }
    fresh = FileMark();
    fresh.device_ = static_cast<std::uint64_t>(info.st_dev);
    fresh.index_ = static_cast<std::uint64_t>(info.st_ino);
    fresh.pin_ = std::move(file);
    fresh.valid_ = true;
    return 0;
}

std::string LockedFile::temporary_name(const std::string& target, unsigned attempt) {
    return target + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

}  // namespace os
