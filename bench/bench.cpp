// Prints the bench figures of the client beside baselines run in the same
// session, interleaved with ours so that machine noise cancels.
//   bench CLIENT PROBE SOCAT NC DIR [bulk|trips|memory|start-up]... [NAME=PATH]...
// SOCAT and NC may be empty: those tools are then left out.
// Each NAME=PATH runs the client at PATH too, as NAME, beside ours: another
// build of it, to see what a change bought. BENCH_ROUNDS (21) sets the
// rounds, BENCH_MB (1000) the bulk reply's size, BENCH_CPU the CPU that
// pinned round trips run on (by default the one that idled most just before).
#include "bench/affinity.h"
#include "bench/bench_server.h"
#include "bench/rounds.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using bench::Contender;
using bench::Figure;
using bench::Sample;
using bench::setting;

struct Client {
    std::string name, path;
};

struct Tools {
    std::vector<Client> clients;  // ours first
    std::string probe, socat, nc, dir, port;
    int rounds;

    // socat with the bench server at its other end, for as long as it sends.
    std::vector<std::string> socat_to_server() const {
        return {socat, "-t", "100", "-", "TCP:127.0.0.1:" + port};
    }
};

void write_file(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// What stands for standard output as a pipe into cat.
const std::string into_cat = "| cat";

// A contender whose figure is `units` per second of its run, with standard
// output `out`: a file's name, or into_cat.
Contender rate(std::string name, std::vector<std::string> command, std::string in, std::string out,
               double units, std::string remove_first = {}) {
    return {std::move(name), [=] {
                // Outside the timing: else each contender would pay for
                // truncating the gigabyte of the one before it.
                if (!remove_first.empty())
                    ::unlink(remove_first.c_str());
                const bench::Run r = out == into_cat ? bench::run_into_cat(command, in)
                                                     : bench::run(command, in, out);
                return Sample{units / r.seconds, r.user, r.system};
            }};
}

// A figure, with the machine's load before and after it beside.
void report_with_load(const Figure& figure, const std::vector<Contender>& contenders, int rounds) {
    const std::string before = bench::load_average();
    bench::report(figure, contenders, rounds);
    std::printf("  machine: %s before, %s after\n", before.c_str(), bench::load_average().c_str());
    std::fflush(stdout);
}

// The bulk reply, relayed by each contender with its standard output
// `out`; `file` is where a contender writes it, removed before each run.
struct Bulk {
    const Tools& t;
    std::string command_in, file, big_command;
    double mb;

    Contender loop(std::string name, const char* buffer, const std::string& out, bool write) const {
        std::vector<std::string> probe{t.probe, "bulk", t.port, big_command, buffer};
        if (write)
            probe.push_back("write");
        return rate(std::move(name), probe, "/dev/null", out, mb, file);
    }
    // nc and socat, where they are installed, with `label` after their name.
    void tools(std::vector<Contender>& to, const std::string& label, const std::string& out) const {
        if (!t.nc.empty())
            to.push_back(
                rate("nc" + label, {t.nc, "127.0.0.1", t.port}, command_in, out, mb, file));
        if (!t.socat.empty())
            to.push_back(rate("socat" + label, t.socat_to_server(), command_in, out, mb, file));
    }
    // Our clients, each with its standard input `in`.
    void clients(std::vector<Contender>& to, const std::string& in, const std::string& out) const {
        for (const Client& c : t.clients)
            to.push_back(rate(c.name, {c.path, t.port}, in, out, mb, file));
    }
};

void bulk_figures(const Tools& t) {
    const long long big = setting("BENCH_MB", 1000) * 1'000'000LL;
    const std::string size = std::to_string(big / 1'000'000) + " MB";
    const std::string to_console = t.dir + "/to-console.in", to_file = t.dir + "/to-file.in",
                      null = "/dev/null";
    const Bulk b{t, t.dir + "/command.in", t.dir + "/reply.txt", "big " + std::to_string(big),
                 static_cast<double>(big) / 1e6};
    write_file(to_console, b.big_command + "\n");
    write_file(to_file, b.big_command + " > " + b.file + "\n");
    write_file(b.command_in, b.big_command);

    std::vector<Contender> regular, devnull, pipe, redirected;
    b.clients(regular, to_console, b.file);
    regular.push_back(b.loop("1 MiB receive loop, writes", "1048576", b.file, true));
    regular.push_back(b.loop("64 KiB receive loop, writes", "65536", b.file, true));
    b.tools(regular, " > file", b.file);
    b.clients(devnull, to_console, null);
    devnull.push_back(b.loop("64 KiB receive loop, no writes", "65536", null, false));
    devnull.push_back(b.loop("64 KiB receive loop, writes", "65536", null, true));
    devnull.push_back(b.loop("1 MiB receive loop, writes", "1048576", null, true));
    b.tools(devnull, " > /dev/null", null);
    b.clients(pipe, to_console, into_cat);
    pipe.push_back(b.loop("16 KiB receive loop, writes", "16384", into_cat, true));
    pipe.push_back(b.loop("64 KiB receive loop, writes", "65536", into_cat, true));
    b.tools(pipe, " | cat", into_cat);
    b.clients(redirected, to_file, null);
    redirected.push_back(b.loop("1 MiB receive loop into the file", "1048576", b.file, true));
    redirected.push_back(b.loop("64 KiB receive loop into the file", "65536", b.file, true));
    b.tools(redirected, " into the file", b.file);

    Figure f{"bulk relay, standard output a regular file, " + size, "MB/s",
             1e9 / static_cast<double>(big), "s/GB"};
    report_with_load(f, regular, t.rounds);
    f.title = "bulk relay, standard output /dev/null, " + size;
    report_with_load(f, devnull, t.rounds);
    f.title = "bulk relay, standard output a pipe into cat, " + size;
    report_with_load(f, pipe, t.rounds);
    f.title = "bulk relay into a file named by \"> FILE\", " + size;
    report_with_load(f, redirected, t.rounds);
}

// Pinned, the client, the server and everything between them share one
// CPU, so that a round trip is all system calls and switches, and no
// wake-up of an idle CPU.
void round_trip_figures(const Tools& t, bench::BenchServer& server) {
    const int commands = 20000;
    const std::string trips_in = t.dir + "/trips.in";
    std::string trips;
    for (int i = 0; i < commands; ++i)
        trips += "x\n";
    write_file(trips_in, trips);
    std::vector<Contender> contenders;
    for (const Client& c : t.clients)
        contenders.push_back(rate(c.name, {c.path, t.port}, trips_in, "/dev/null", commands));
    contenders.push_back(rate("socket-only loop",
                              {t.probe, "roundtrip", t.port, std::to_string(commands)}, "/dev/null",
                              "/dev/null", commands));
    Figure f{"round trips, " + std::to_string(commands) + " commands, unpinned", "/s",
             1e6 / commands, "us/command"};
    report_with_load(f, contenders, t.rounds);

    const int cpu = bench::pinning_cpu();
    bench::pin_this_thread(cpu);
    server.pin(cpu);
    f.title = "round trips, " + std::to_string(commands) + " commands, pinned to CPU " +
              std::to_string(cpu);
    report_with_load(f, contenders, t.rounds);
    bench::pin_this_thread(-1);
    server.pin(-1);
}

void memory_figure(const Tools& t, long long size, bool into_file) {
    const std::string in = t.dir + "/memory.in", command = t.dir + "/memory-command.in",
                      file = t.dir + "/memory.txt", big_command = "big " + std::to_string(size);
    write_file(in, big_command + (into_file ? " > " + file : "") + "\n");
    write_file(command, big_command);
    const std::string peak_file = t.dir + "/peak.txt";
    auto peak = [&](std::string name, std::vector<std::string> cmd, std::string from,
                    std::string out) {
        cmd.insert(cmd.begin(), {t.probe, "peak", peak_file});
        return Contender{std::move(name), [=] {
                             ::unlink(file.c_str());
                             bench::run(cmd, from, out);
                             double kib = 0;
                             std::ifstream(peak_file) >> kib;
                             return Sample{kib};
                         }};
    };
    std::vector<Contender> contenders;
    for (const Client& c : t.clients)
        contenders.push_back(peak(c.name, {c.path, t.port}, in, "/dev/null"));
    if (!t.socat.empty())
        contenders.push_back(
            peak("socat", t.socat_to_server(), command, into_file ? file : "/dev/null"));
    bench::report({"peak memory, " + std::to_string(size / 1'000'000) + " MB reply " +
                       (into_file ? "into a file" : "to the console"),
                   "KiB", 0, ""},
                  contenders, t.rounds);
}

void start_up_figure(const Tools& t) {
    auto until_prompt = [](std::string name, std::vector<std::string> command) {
        return Contender{std::move(name),
                         [=] { return Sample{bench::until_prompt(command) * 1e3}; }};
    };
    std::vector<Contender> contenders;
    for (const Client& c : t.clients)
        contenders.push_back(until_prompt(c.name, {c.path, t.port}));
    contenders.push_back(until_prompt("connect-and-print probe", {t.probe, "connect", t.port}));
    bench::report({"start-up to first prompt", "ms", 0, ""}, contenders, t.rounds);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: bench CLIENT PROBE SOCAT NC DIR [bulk|trips|memory|start-up]..."
                     " [NAME=PATH]...\n");
        return 2;
    }
    bench::note_cpus_given();
    bench::BenchServer server;
    Tools t{{{"ours", argv[1]}},
            argv[2],
            argv[3],
            argv[4],
            argv[5],
            std::to_string(server.port()),
            setting("BENCH_ROUNDS", 21)};
    std::vector<std::string> chosen;
    for (int i = 6; i < argc; ++i) {
        const std::string word = argv[i];
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos)
            chosen.push_back(word);
        else
            t.clients.push_back({word.substr(0, equals), word.substr(equals + 1)});
    }
    auto wanted = [&](const char* figure) {
        return chosen.empty() || std::find(chosen.begin(), chosen.end(), figure) != chosen.end();
    };
    std::printf(
        "bench figures: medians of the rounds after a warm-up, interleaved; ratios are"
        " ours / that contender, the median of the rounds' ratios [first and third quartile]\n");
    if (wanted("bulk"))
        bulk_figures(t);
    if (wanted("trips"))
        round_trip_figures(t, server);
    if (wanted("memory")) {
        memory_figure(t, 20'000'000, false);
        memory_figure(t, 200'000'000, false);
        memory_figure(t, 200'000'000, true);
    }
    if (wanted("start-up"))
        start_up_figure(t);
    return 0;
}
