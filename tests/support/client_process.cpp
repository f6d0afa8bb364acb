/*
 * Starts a child process on three pipes and lets a test feed its input, watch its output and learn
 * how it ended. Two threads, one per output stream, run collect() and append to strings guarded by
 * mutex_, and changed_ wakes whoever waits in wait_output() or wait_exit(). wait_exit() reaps the
 * process once and then gives the readers time to reach the end of their streams, so output() and
 * errors() are best read after it. The free functions settle which command runs and whether its
 * line endings are translated.
 */
#include "support/client_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Both ends close on exec, so the child keeps only the copies made on 0, 1 and 2. A child that
// held the write end of its own input would never see the end of it.
void make_pipe(int ends[2]) {
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
}

}  // namespace

std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
    std::vector<std::string> result(
        environ, environ + [] {
            // environ ends with a null pointer and carries no length, so the entries are counted
            // to find the end of the range.
            std::size_t count = 0;
            while (environ[count])
                ++count;
            return count;
        }());
    auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (const std::string& change : changes) {
        // Old entries of the name go first, so setting a name replaces it. Whole names are
        // compared: a change to "PATH" leaves "PATHEXT=x" alone. With the changes "A=1" and then
        // "A", the second removes what the first added.
        result.erase(std::remove_if(result.begin(), result.end(),
                                    [&](const std::string& entry) {
                                        return name_of(entry) == name_of(change);
                                    }),
                     result.end());
        if (change.find('=') != std::string::npos)
            result.push_back(change);
    }
    return result;
}

std::vector<std::string> client_command() {
    const char* setting = std::getenv("CONSOLE_CLIENT");
    // An empty setting counts as unset. Words are split at white space alone and quotes mean
    // nothing, so a path with a space in it cannot be given.
    std::istringstream words(setting && *setting ? setting : CONSOLE_CLIENT_DEFAULT);
    std::vector<std::string> command;
    for (std::string word; words >> word;)
        command.push_back(word);
    return command;
}

std::string client_text(const std::string& written) {
    if (!windows_client())
        return written;
    std::string plain;
    // Only a "\r" right before a "\n" is dropped: "a\r\n" becomes "a\n", while "a\rb" and a "\r"
    // at the very end stay.
    for (std::size_t i = 0; i < written.size(); ++i)
        if (!(written[i] == '\r' && i + 1 < written.size() && written[i + 1] == '\n'))
            plain += written[i];
    return plain;
}

bool valgrind_client() {
    const std::vector<std::string> command = client_command();
    // Compares the last 8 characters, so a full path such as "/usr/bin/valgrind" counts too.
    return command[0].size() >= 8 && command[0].compare(command[0].size() - 8, 8, "valgrind") == 0;
}

bool windows_client() {
    const char* setting = std::getenv("CONSOLE_CLIENT_CRLF");
    return setting && std::string(setting) == "1";
}

ClientProcess::ClientProcess(const std::vector<std::string>& arguments, const Launch& launch)
    : ClientProcess(
          Whole{},
          [&] {
              std::vector<std::string> command = client_command();
              command.insert(command.end(), arguments.begin(), arguments.end());
              std::string limits;
              if (launch.file_size_blocks > 0)
                  limits += "ulimit -f " + std::to_string(launch.file_size_blocks) + " && ";
              if (launch.memory_kib > 0)
                  limits += "ulimit -v " + std::to_string(launch.memory_kib) + " && ";
              // The shell limits itself and then execs the client, which inherits the limits and
              // keeps the process id. The last "sh" fills $0, so that "$@" holds exactly the
              // command's words. With file_size_blocks 8 the script is: ulimit -f 8 && exec "$@".
              // If a limit cannot be set, the client is not started.
              if (!limits.empty())
                  command.insert(command.begin(), {"sh", "-c", limits + "exec \"$@\"", "sh"});
              return command;
          }(),
          launch) {}

ClientProcess ClientProcess::server(const std::vector<std::string>& command) {
    return ClientProcess(Whole{}, command, {});
}

ClientProcess::ClientProcess(Whole, std::vector<std::string> command, const Launch& launch) {
    // A client that has ended must fail a write to its input, not end the tests.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    make_pipe(in);
    make_pipe(out);
    make_pipe(err);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // File actions run in the order they are added. The named file replaces the pipe just put on
    // 0, and the closed streams go after all three are in place. The directory changes last, so a
    // relative input_file is looked up from this process's directory.
    if (!launch.input_file.empty())
        posix_spawn_file_actions_addopen(&actions, 0, launch.input_file.c_str(), O_RDONLY, 0);
    for (int fd : launch.closed)
        posix_spawn_file_actions_addclose(&actions, fd);
    if (!launch.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, launch.directory.c_str());

    // SIGPIPE as a shell leaves it for a command, whatever this process does.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // An ignored signal stays ignored across exec, and this process ignores SIGPIPE from here on,
    // so the default has to be asked for explicitly.
    if (!launch.sigpipe_ignored) {
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }
    pid_ = tools::spawn(command, &actions, &attributes);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // With the child's ends closed above, this process holds no write end of out or err, so the
    // readers can see the end of both streams.
    input_.reset(in[1]);
    // No reader owns the two read ends yet, and the destructor does not run after a throw here, so
    // they are closed by hand.
    if (pid_ < 0) {
        ::close(out[0]);
        ::close(err[0]);
        throw std::runtime_error("cannot start " + command[0]);
    }
    // Not the null device: under Wine, writing to it is slow beyond use.
    discard_output_ = launch.discard_output;
    output_limit_ = launch.output_limit;
    // The readers start last, because they use the two settings above without a lock. Each owns
    // its descriptor and closes it.
    output_reader_ = std::thread([this, fd = out[0]] { collect(fd, output_); });
    error_reader_ = std::thread([this, fd = err[0]] { collect(fd, errors_); });
}

ClientProcess::~ClientProcess() {
    // With a limit of zero, a process that is still running is killed at once.
    if (!exited_)
        wait_exit(Millis(0));
    input_.reset();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // Joined outside the lock, since collect() takes mutex_ to see stopping_ and to count its
    // stream out.
    output_reader_.join();
    error_reader_.join();
}

// Reads one stream of the client until its end. A stream that a left-over
// grandchild keeps open is given up when the object goes.
void ClientProcess::collect(int fd, std::string& into) {
    char buffer[65536];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        // Waiting in pieces of 100 ms lets stopping_ be noticed on a silent stream; data that is
        // ready is still read first.
        if (::poll(&ready, 1, 100) == 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_)
                break;
            continue;
        }
        // The address tells which stream this thread serves, as the limit is for standard output
        // alone. Asking only for what is left stops exactly at the limit: with a limit of 100 and
        // 60 bytes held, at most 40 are read. The size needs no lock here, because no other thread
        // changes the string.
        const bool limited = &into == &output_ && output_limit_ != 0;
        ssize_t n = ::read(fd, buffer, limited ? output_limit_ - into.size() : sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        std::lock_guard<std::mutex> lock(mutex_);
        if (&into != &output_ || !discard_output_)
            into.append(buffer, static_cast<std::size_t>(n));
        changed_.notify_all();
        if (limited && into.size() == output_limit_)
            break;  // the reader leaves: the client's next write finds no one
    }
    ::close(fd);
    // Reached however the loop ended, since wait_exit() waits for this count to be zero.
    std::lock_guard<std::mutex> lock(mutex_);
    --open_streams_;
    changed_.notify_all();
}

void ClientProcess::write(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(input_.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // the client has stopped reading: it has ended
        done += static_cast<std::size_t>(n);
    }
}

void ClientProcess::close_input() {
    input_.reset();
}

bool ClientProcess::wait_output(const std::string& text, Millis limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The whole output so far is searched each time, so a text split over two reads is found, and
    // one already shown returns at once. Under discard_output nothing is kept to search.
    return changed_.wait_for(lock, limit,
                             [&] { return client_text(output_).find(text) != std::string::npos; });
}

int ClientProcess::wait_exit(Millis limit) {
    // A process can be reaped only once, so later calls repeat the stored result, whatever their
    // limit.
    if (exited_)
        return status_;
    auto deadline = Clock::now() + limit;
    int status = 0;
    pid_t done = 0;
    rusage usage{};
    // The process is asked before the clock, so even a zero limit notices one that has already
    // ended.
    while ((done = ::wait4(pid_, &status, WNOHANG, &usage)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(Millis(2));
    peak_kib_ = usage.ru_maxrss;
    if (done == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        status_ = -1;
    } else if (WIFEXITED(status)) {
        status_ = WEXITSTATUS(status);
    } else {
        // A client ended by SIGSEGV, signal 11, gives 139, as in a shell.
        status_ = 128 + WTERMSIG(status);
    }
    exited_ = true;
    // Everything it wrote is read before anyone looks at it.
    std::unique_lock<std::mutex> lock(mutex_);
    // This wait has a limit of its own, because a grandchild may hold a stream open after the
    // client has gone.
    changed_.wait_for(lock, Millis(5000), [&] { return open_streams_ == 0; });
    return status_;
}

std::string ClientProcess::output() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return client_text(output_);
}

std::string ClientProcess::errors() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return client_text(errors_);
}

}  // namespace testing_support
