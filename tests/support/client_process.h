// The real console-client, started with pipes for its standard streams.
// The command that starts it is a setting: CONSOLE_CLIENT (words separated
// by spaces, e.g. "wine build-win/console-client.exe"), defaulting to the
// native binary of this build. CONSOLE_CLIENT_CRLF=1 says the client writes
// Windows line endings, which output() then reads as "\n".
#pragma once

#include "support/loopback.h"
#include "tools/spawn/spawn.h"

#include <spawn.h>
#include <sys/types.h>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// True when the client under test is a Windows build.
bool windows_client();
// True when the client under test runs under Valgrind.
bool valgrind_client();

// Text the client wrote, with Windows line endings read as "\n" when the
// client is a Windows build, and unchanged otherwise.
std::string client_text(const std::string& written);

// This process's environment with `changes` made in their order:
// "NAME=value" sets NAME, a bare "NAME" removes it.
std::vector<std::string> environment_with(const std::vector<std::string>& changes);

// The words of the command that starts the client.
std::vector<std::string> client_command();

// How a process is started, beyond its arguments.
struct Launch {
    std::string directory;         // where it runs; here when empty
    std::vector<int> closed;       // standard streams it starts without
    bool discard_output = false;   // standard output read but not kept
    std::size_t output_limit = 0;  // read this much output, then close it (as head -c)
    bool sigpipe_ignored = false;  // started with SIGPIPE ignored, not as a shell starts it
    int file_size_blocks = 0;      // a file-size limit (ulimit -f, in 512-byte blocks); 0: none
    long memory_kib = 0;           // a limit on its memory (ulimit -v, in KiB); 0: none
    std::string input_file;        // read as standard input in place of the pipe, if named
};

inline Launch in_directory(std::string directory) {
    Launch launch;
    launch.directory = std::move(directory);
    return launch;
}

class ClientProcess {
public:
    // Starts the client with `arguments`.
    explicit ClientProcess(const std::vector<std::string>& arguments, const Launch& launch = {});
    // Starts a server of the tests (`command`, its arguments with it) the same way.
    static ClientProcess server(const std::vector<std::string>& command);
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    void write(const std::string& text);
    void close_input();
    // Waits until standard output contains `text`; false at the limit.
    bool wait_output(const std::string& text, Millis limit = hard_limit);
    // Waits for the end of the run: the exit status, or 128 + the signal.
    // A client still running at the limit is killed and gives -1.
    int wait_exit(Millis limit = hard_limit);

    // What it wrote to standard output and to standard error (see client_text).
    std::string output() const;
    std::string errors() const;
    pid_t pid() const { return pid_; }
    // The peak resident memory of the ended process, in KiB.
    long peak_kib() const { return peak_kib_; }

private:
    struct Whole {};
    ClientProcess(Whole, std::vector<std::string> command, const Launch& launch);
    void collect(int fd, std::string& into);

    pid_t pid_ = -1;
    Fd input_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string output_;
    std::string errors_;
    std::thread output_reader_;
    std::thread error_reader_;
    int status_ = -1;
    long peak_kib_ = 0;
    bool exited_ = false;
    bool discard_output_ = false;
    std::size_t output_limit_ = 0;
    int open_streams_ = 2;  // output and errors, until each reaches its end
    bool stopping_ = false;
};

}  // namespace testing_support
