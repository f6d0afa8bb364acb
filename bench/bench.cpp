// Prints the bench figures of the client beside baselines run in the same
// session, interleaved with ours so that machine noise cancels.
//   bench CLIENT PROBE SOCAT NC DIR [bulk|trips|memory|start-up]...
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
constexpr int runs = 9;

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

struct Contender {
    std::string name;
    std::function<double()> measure;
};

// One warm-up, then `rounds` rounds in which each contender runs once, so
// that machine noise falls on all alike. Prints the median of each, ours
// first, and for each baseline the median of the rounds' ratios ours /
// baseline: a ratio taken within one round is not moved by drift between
// rounds, which on a shared machine is the larger noise.
void report(const char* figure, const char* unit, const std::vector<Contender>& contenders,
            int rounds = runs) {
    for (const Contender& c : contenders)
        c.measure();
    std::vector<std::vector<double>> results(contenders.size());
    for (int i = 0; i < rounds; ++i)
        for (std::size_t c = 0; c < contenders.size(); ++c)
            results[c].push_back(contenders[c].measure());
    std::printf("%s\n  %-40s %9.2f %s\n", figure, contenders[0].name.c_str(), median(results[0]),
                unit);
    for (std::size_t c = 1; c < contenders.size(); ++c) {
        std::vector<double> ratios;
        for (int i = 0; i < rounds; ++i)
            ratios.push_back(results[0][i] / results[c][i]);
        std::printf("  %-40s %9.2f %s  (ratio %.2f)\n", contenders[c].name.c_str(),
                    median(results[c]), unit, median(ratios));
    }
    std::fflush(stdout);
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

struct Tools {
    std::string client, probe, socat, nc, dir, port;
};

void bulk_figures(const Tools& t) {
    const long long big = 1'000'000'000;
    const double mb = static_cast<double>(big) / 1e6;
    const std::string size = " " + std::to_string(big / 1'000'000) + " MB";
    const std::string to_console = t.dir + "/to-console.in", to_file = t.dir + "/to-file.in",
                      command = t.dir + "/command.in", file = t.dir + "/reply.txt",
                      big_command = "big " + std::to_string(big);
    write_file(to_console, big_command + "\n");
    write_file(to_file, big_command + " > " + file + "\n");
    write_file(command, big_command);
    const std::string target = "TCP:127.0.0.1:" + t.port;

    // The reply file is removed before each run, outside the timing: else
    // each contender would pay for truncating the gigabyte of the one before it.
    auto speed = [&](std::vector<std::string> cmd, const std::string& in, const std::string& out) {
        return [=] {
            ::unlink(file.c_str());
            return mb / run(cmd, in, out).seconds;
        };
    };
    auto probe = [&](const char* buffer, const std::string& out) {
        return speed({t.probe, "bulk", t.port, big_command, buffer, "write"}, "/dev/null", out);
    };
    report(
        ("bulk relay to console," + size + " (standard output is /dev/null)").c_str(), "MB/s",
        {{"ours", speed({t.client, t.port}, to_console, "/dev/null")},
         {"64 KiB receive loop", probe("65536", "/dev/null")},
         {"500-byte receive loop", probe("500", "/dev/null")},
         {"nc to /dev/null", speed({t.nc, "127.0.0.1", t.port}, command, "/dev/null")},
         {"socat to /dev/null", speed({t.socat, "-t", "100", "-", target}, command, "/dev/null")}});
    report(("bulk relay into a file," + size).c_str(), "MB/s",
           {{"ours", speed({t.client, t.port}, to_file, "/dev/null")},
            {"64 KiB receive loop into the file", probe("65536", file)},
            {"500-byte receive loop into the file", probe("500", file)},
            {"socat into the file", speed({t.socat, "-t", "100", "-", target}, command, file)}});
}

void round_trip_figure(const Tools& t) {
    const std::string trips_in = t.dir + "/trips.in";
    std::string trips;
    for (int i = 0; i < 20000; ++i)
        trips += "x\n";
    write_file(trips_in, trips);
    auto per_second = [&](std::vector<std::string> cmd, const std::string& in) {
        return [=] { return 20000 / run(cmd, in, "/dev/null").seconds; };
    };
    report(
        "round trips, 20000 commands", "/s",
        {{"ours", per_second({t.client, t.port}, trips_in)},
         {"socket-only loop", per_second({t.probe, "roundtrip", t.port, "20000"}, "/dev/null")}});
}

void memory_figures(const Tools& t) {
    for (long long size : {20'000'000LL, 200'000'000LL}) {
        const std::string in = t.dir + "/memory.in", command = t.dir + "/memory-command.in";
        write_file(in, "big " + std::to_string(size) + "\n");
        write_file(command, "big " + std::to_string(size));
        const std::string target = "TCP:127.0.0.1:" + t.port;
        auto peak = [&](std::vector<std::string> cmd, const std::string& from) {
            return [=] { return static_cast<double>(run(cmd, from, "/dev/null").peak_kib); };
        };
        const std::string figure = "peak memory, " + std::to_string(size / 1'000'000) + " MB reply";
        report(figure.c_str(), "KiB",
               {{"ours", peak({t.client, t.port}, in)},
                {"socat", peak({t.socat, "-t", "100", "-", target}, command)}});
    }
}

void start_up_figure(const Tools& t) {
    report("start-up to first prompt", "ms",
           {{"ours",
             [&] {
                 return until_prompt({t.client, t.port}) * 1e3;
             }},
            {"connect-and-print probe",
             [&] {
                 return until_prompt({t.probe, "connect", t.port}) * 1e3;
             }}},
           21);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: bench CLIENT PROBE SOCAT NC DIR [bulk|trips|memory|start-up]...\n");
        return 2;
    }
    BenchServer server;
    const Tools tools{argv[1], argv[2], argv[3], argv[4], argv[5], std::to_string(server.port())};
    const std::vector<std::string> chosen(argv + 6, argv + argc);
    auto wanted = [&](const char* figure) {
        return chosen.empty() || std::find(chosen.begin(), chosen.end(), figure) != chosen.end();
    };
    std::printf(
        "bench figures: the median of %d runs after a warm-up, interleaved; ratios are"
        " ours / baseline\n",
        runs);
    if (wanted("bulk"))
        bulk_figures(tools);
    if (wanted("trips"))
        round_trip_figure(tools);
    if (wanted("memory"))
        memory_figures(tools);
    if (wanted("start-up"))
        start_up_figure(tools);
    return 0;
}
