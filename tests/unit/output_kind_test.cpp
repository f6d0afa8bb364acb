// What a descriptor writes to, as the system tells it: the receive size
// follows it.
#include "os/files.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using os::OutputKind;

// Owns the descriptors it is given.
struct Descriptors {
    std::vector<int> fds;
    ~Descriptors() {
        // A failed open leaves -1 in the list; closing that merely fails with EBADF.
        for (int fd : fds)
            ::close(fd);
    }
    // Hands the descriptor back so that a call can be wrapped where its result is used; when an
    // ASSERT ends the test early, what was added is still closed.
    int add(int fd) {
        fds.push_back(fd);
        return fd;
    }
};

TEST(OutputKind, TellsRegularFilesPipesDevicesAndTerminals) {
    testing_support::ScratchFolder folder;
    Descriptors d;
    const int file = d.add(::open(folder.file("out.txt").c_str(), O_WRONLY | O_CREAT, 0600));
    EXPECT_EQ(os::output_kind(file), OutputKind::regular_file);

    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    d.add(pipe_ends[0]);
    EXPECT_EQ(os::output_kind(d.add(pipe_ends[1])), OutputKind::pipe);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    d.add(pair[1]);
    EXPECT_EQ(os::output_kind(d.add(pair[0])), OutputKind::pipe) << "a socket is written alike";

    EXPECT_EQ(os::output_kind(d.add(::open("/dev/null", O_WRONLY))), OutputKind::character_device);

    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
    // The other side can be opened only once grantpt and unlockpt have succeeded, so both come
    // before the open.
    const int master = d.add(::posix_openpt(O_RDWR | O_NOCTTY));
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = d.add(::open(::ptsname(master), O_WRONLY | O_NOCTTY));
    EXPECT_EQ(os::output_kind(terminal), OutputKind::terminal);

    // A folder cannot be opened for writing, so this one is opened read-only.
    EXPECT_EQ(os::output_kind(d.add(::open(folder.path().c_str(), O_RDONLY))), OutputKind::other)
        << "a folder";
    // No open descriptor has the number -1, so there is nothing to describe and the answer must be
    // other.
    EXPECT_EQ(os::output_kind(-1), OutputKind::other);
}

}  // namespace
