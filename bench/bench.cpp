// Prints the bench figures of the client beside baselines run in the same
// session, interleaved with ours so that machine noise cancels.
//   bench CLIENT PROBE SOCAT DIR
#include "net/loopback_listener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int runs = 5;

// Answers "big N" with N bytes of text and "Ok", then closes; answers
// every other receive with "Ok" until the client leaves.
class BenchServer {
public:
    BenchServer() {
        if (!listener_.listening()) {
            std::perror("bench server");
            std::exit(1);
        }
        for (std::size_t i = 0; i < text_.size(); ++i)
            text_[i] = i % 64 == 63 ? '\n' : "0123456789abcdef"[i % 16];
        thread_ = std::thread([this] { serve(); });
    }
    ~BenchServer() {
        // Ends the accept that the server thread waits in.
        ::shutdown(listener_.handle(), SHUT_RDWR);
        thread_.join();
    }
    int port() const { return listener_.port(); }

private:
    void serve() {
        for (;;) {
            net::socket_handle peer = listener_.accept();
            if (peer == net::invalid_socket)
                return;
            converse(peer);
            net::closesocket(peer);
        }
    }
    void converse(int peer) {
        char command[512];
        ssize_t n;
        while ((n = net::receive_some(peer, command, sizeof command - 1, true)) > 0) {
            command[n] = '\0';
            if (std::strncmp(command, "big ", 4) != 0) {
                net::send_all(peer, "Ok", 2);
                continue;
            }
            long long left = std::atoll(command + 4);
            while (left > 0) {
                std::size_t piece = static_cast<std::size_t>(
                    std::min<long long>(left, static_cast<long long>(text_.size())));
                if (!net::send_all(peer, text_.data(), piece))
                    return;
                left -= static_cast<long long>(piece);
            }
            net::send_all(peer, "Ok", 2);
            return;
        }
    }

    net::LoopbackListener listener_;
    std::vector<char> text_ = std::vector<char>(65536);
    std::thread thread_;
};

pid_t spawn(const std::vector<std::string>& command, const posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    return pid;
}

struct Run {
    double seconds = 0;
    long peak_kib = 0;
};

// Runs a command with standard input and output from and to files.
Run run(const std::vector<std::string>& command, const std::string& in, const std::string& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    auto start = Clock::now();
    pid_t pid = spawn(command, &actions);
    posix_spawn_file_actions_destroy(&actions);
    int status;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Run r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.peak_kib = usage.ru_maxrss;
    return r;
}

// Seconds from the start of a command until its output shows "Ok> ".
double until_prompt(const std::vector<std::string>& command) {
    int out[2], in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    auto start = Clock::now();
    pid_t pid = spawn(command, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    std::string seen;
    char buffer[4096];
    ssize_t n;
    while (seen.find("Ok> ") == std::string::npos &&
           (n = ::read(out[0], buffer, sizeof buffer)) > 0)
        seen.append(buffer, static_cast<std::size_t>(n));
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(in[1]);
    ::close(out[0]);
    ::waitpid(pid, nullptr, 0);
    return seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One warm-up, then `runs` interleaved runs of each; the median of each.
std::vector<double> interleaved(const std::vector<std::function<double()>>& contenders) {
    for (const auto& c : contenders)
        c();
    std::vector<std::vector<double>> results(contenders.size());
    for (int i = 0; i < runs; ++i)
        for (std::size_t c = 0; c < contenders.size(); ++c)
            results[c].push_back(contenders[c]());
    std::vector<double> medians;
    for (const auto& r : results)
        medians.push_back(median(r));
    return medians;
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench CLIENT PROBE SOCAT DIR\n");
        return 2;
    }
    const std::string client = argv[1], probe = argv[2], socat = argv[3], dir = argv[4];
    BenchServer server;
    const std::string port = std::to_string(server.port());
    const std::string target = "TCP:127.0.0.1:" + port;
    const long long big = 200'000'000, small = 20'000'000;
    const double mb = static_cast<double>(big) / 1e6;

    const std::string to_console = dir + "/to-console.in", to_file = dir + "/to-file.in",
                      small_in = dir + "/small.in", trips_in = dir + "/trips.in",
                      command = dir + "/command.in", file = dir + "/reply.txt";
    write_file(to_console, "big " + std::to_string(big) + "\n");
    write_file(to_file, "big " + std::to_string(big) + " > " + file + "\n");
    write_file(small_in, "big " + std::to_string(small) + "\n");
    write_file(command, "big " + std::to_string(big));
    std::string trips;
    for (int i = 0; i < 20000; ++i)
        trips += "x\n";
    write_file(trips_in, trips);

    auto speed = [&](std::vector<std::string> cmd, const std::string& in, const std::string& out) {
        return [=] { return mb / run(cmd, in, out).seconds; };
    };
    std::printf(
        "bench figures: median of %d runs after a warm-up; higher is better but for memory and "
        "start-up\n",
        runs);

    auto console = interleaved({speed({client, port}, to_console, "/dev/null"),
                                speed({probe, "bulk", port, "big " + std::to_string(big), "500"},
                                      "/dev/null", "/dev/null"),
                                speed({socat, "-t", "100", "-", target}, command, "/dev/null")});
    std::printf(
        "bulk relay to console, 200 MB:  ours %7.1f MB/s | 500-byte receive loop %7.1f MB/s"
        " (ratio %.2f) | socat, own buffer %7.1f MB/s (ratio %.2f)\n",
        console[0], console[1], console[0] / console[1], console[2], console[0] / console[2]);
    std::fflush(stdout);

    auto to_disk =
        interleaved({speed({client, port}, to_file, "/dev/null"),
                     speed({probe, "bulk", port, "big " + std::to_string(big), "500", "write"},
                           "/dev/null", file),
                     speed({socat, "-t", "100", "-", target}, command, file)});
    std::printf(
        "bulk relay into a file, 200 MB: ours %7.1f MB/s | 500-byte receive loop into the"
        " file %7.1f MB/s (ratio %.2f) | socat into the file %7.1f MB/s (ratio %.2f)\n",
        to_disk[0], to_disk[1], to_disk[0] / to_disk[1], to_disk[2], to_disk[0] / to_disk[2]);
    std::fflush(stdout);

    auto per_second = [&](std::vector<std::string> cmd, const std::string& in) {
        return [=] { return 20000 / run(cmd, in, "/dev/null").seconds; };
    };
    auto round_trips = interleaved({per_second({client, port}, trips_in),
                                    per_second({probe, "roundtrip", port, "20000"}, "/dev/null")});
    std::printf(
        "round trips, 20000 commands:    ours %7.0f /s | socket-only loop %7.0f /s (ratio %.2f)\n",
        round_trips[0], round_trips[1], round_trips[0] / round_trips[1]);
    std::fflush(stdout);

    for (auto [size, in] : {std::pair{small, small_in}, std::pair{big, to_console}}) {
        std::vector<double> ours, theirs;
        write_file(command, "big " + std::to_string(size));
        for (int i = 0; i < runs; ++i) {
            ours.push_back(static_cast<double>(run({client, port}, in, "/dev/null").peak_kib));
            theirs.push_back(static_cast<double>(
                run({socat, "-t", "100", "-", target}, command, "/dev/null").peak_kib));
        }
        std::printf(
            "peak memory, %3lld MB reply:      ours %7.0f KiB | socat %7.0f KiB (ratio %.2f)\n",
            size / 1'000'000, median(ours), median(theirs), median(ours) / median(theirs));
    }

    std::vector<double> ours, theirs;
    for (int i = 0; i < 21; ++i) {
        ours.push_back(until_prompt({client, port}) * 1e3);
        theirs.push_back(until_prompt({probe, "connect", port}) * 1e3);
    }
    std::printf(
        "start-up to first prompt:       ours %7.2f ms | connect-and-print probe %7.2f ms (ratio "
        "%.2f)\n",
        median(ours), median(theirs), median(ours) / median(theirs));
    return 0;
}
