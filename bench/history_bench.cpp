// Prints the history file's figures: what loading it costs at a start (time
// and peak memory, each load in a fresh process started by the small probe,
// so that the peak is the load's own), and what sessions that share it at
// once lose of their lines.
//   history_bench PROBE DIR [history]...
// BENCH_ROUNDS (21) sets the rounds of each figure.
#include "bench/rounds.h"
#include "terminal/history_file.h"
#include "tools/history-sessions/history_sessions.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

double median(const std::vector<double>& values) {
    return bench::quantile(values, 0.5);
}

// In the child: loads the history at `path` and prints the seconds it took.
int load_once(const char* path) {
    const auto start = std::chrono::steady_clock::now();
    terminal::HistoryFile history({path, false});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.6f %zu\n", took.count(), history.lines().size());
    return 0;
}

struct Load {
    double seconds = 0;
    double peak_kib = 0;
    std::size_t lines = 0;
};

// Where the tools are: this program, for the load in a fresh process, and
// the probe that starts it.
struct Tools {
    std::string self;
    std::string probe;
    std::string dir;
};

// One load in a fresh process, through the probe (see socket_probe peak).
Load measure_load(const Tools& t, const std::string& path) {
    const std::string out = t.dir + "/load.out", peak = t.dir + "/load.peak";
    bench::run({t.probe, "peak", peak, t.self, "--load", path}, "/dev/null", out);
    Load load;
    std::ifstream(out) >> load.seconds >> load.lines;
    std::ifstream(peak) >> load.peak_kib;
    return load;
}

// A history to load; none at all where `write` is empty.
struct HistoryKind {
    const char* name;
    std::function<void(std::ofstream&)> write;
};

void load_figures(const Tools& t, int rounds) {
    auto lines = [](int count) {
        return [count](std::ofstream& file) {
            for (int i = 0; i < count; ++i)
                file << "read 0x" << i << " 16 > dump-" << i << ".txt\n";
        };
    };
    const HistoryKind kinds[] = {
        {"no file", {}},
        {"1,000 lines", lines(1000)},
        {"1,500 lines, trimmed at the load", lines(1500)},
        {"one 100 MB line without a newline",
         [](std::ofstream& file) {
             const std::string block(1 << 20, 'x');
             for (int i = 0; i < 100; ++i)
                 file << block;
         }},
    };
    const std::string path = t.dir + "/history";
    for (const HistoryKind& kind : kinds) {
        std::vector<double> millis, kib;
        std::size_t kept = 0;
        for (int round = 0; round <= rounds; ++round) {  // the first a warm-up
            ::unlink(path.c_str());
            if (kind.write) {
                std::ofstream file(path, std::ios::binary);
                kind.write(file);
            }
            const Load load = measure_load(t, path);
            if (round == 0)
                continue;
            millis.push_back(load.seconds * 1e3);
            kib.push_back(load.peak_kib);
            kept = load.lines;
        }
        std::printf("history load, %-36s %9.2f ms  peak %8.0f KiB  %zu lines kept\n", kind.name,
                    median(millis), median(kib), kept);
    }
    ::unlink(path.c_str());
}

void sessions_figure(const std::string& dir, int rounds) {
    const history_sessions::SessionsPlan plan;
    std::vector<double> lost, warned;
    std::size_t typed = 0, misplaced = 0;
    for (int round = 0; round < rounds; ++round) {
        const history_sessions::SessionsOutcome outcome = history_sessions::run_sessions(dir, plan);
        if (!outcome.fault.empty())
            std::printf("round %d: %s\n", round, outcome.fault.c_str());
        lost.push_back(static_cast<double>(outcome.lines.lost));
        warned.push_back(outcome.warned);
        typed = outcome.lines.typed;
        misplaced += outcome.lines.misplaced;
    }
    std::printf(
        "history sessions: %d typing %d lines each and %d starting, typing %d each, on a file of "
        "%d lines: of %zu lines typed, lost %.0f (median; at most %.0f), %.0f of %d sessions "
        "warned (median), %zu misplaced in all %d rounds\n",
        plan.long_sessions, plan.long_lines, plan.short_sessions, plan.short_lines, plan.old_lines,
        typed, median(lost), *std::max_element(lost.begin(), lost.end()), median(warned),
        plan.long_sessions + plan.short_sessions, misplaced, rounds);
    ::unlink((dir + "/history").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0)
        return load_once(argv[2]);
    if (argc < 3) {
        std::fprintf(stderr, "usage: history_bench PROBE DIR [history]...\n");
        return 2;
    }
    // bench/run's other figures, and its other clients (NAME=PATH), are
    // the other tool's.
    std::vector<std::string> chosen;
    for (int i = 3; i < argc; ++i)
        if (!std::strchr(argv[i], '='))
            chosen.emplace_back(argv[i]);
    if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), "history") == chosen.end())
        return 0;
    const int rounds = bench::setting("BENCH_ROUNDS", 21);
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;
    const Tools tools{self, argv[1], argv[2]};
    load_figures(tools, rounds);
    sessions_figure(tools.dir, rounds);
    return 0;
}
