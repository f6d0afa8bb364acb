#include "bench/affinity.h"

#include <sched.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {
namespace {

// What the bench was given at start, before any pinning.
const cpu_set_t& cpus_at_start() {
    static const cpu_set_t all = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        ::sched_getaffinity(0, sizeof set, &set);
        return set;
    }();
    return all;
}

cpu_set_t cpus_for(int cpu) {
    if (cpu < 0)
        return cpus_at_start();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return one;
}

// Each CPU's idle time so far, in the system's ticks, from /proc/stat.
std::vector<unsigned long long> idle_ticks() {
    std::vector<unsigned long long> idle;
    if (std::FILE* stat = std::fopen("/proc/stat", "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, stat)) {
            // "cpu3 ..." lines; the first line, "cpu  ...", sums them all.
            int cpu;
            unsigned long long user, nice, system, idle_now;
            if (std::isdigit(static_cast<unsigned char>(line[3])) &&
                std::sscanf(line, "cpu%d %llu %llu %llu %llu", &cpu, &user, &nice, &system,
                            &idle_now) == 5 &&
                cpu >= 0 && cpu < CPU_SETSIZE) {
                if (idle.size() <= static_cast<std::size_t>(cpu))
                    idle.resize(static_cast<std::size_t>(cpu) + 1);
                idle[static_cast<std::size_t>(cpu)] = idle_now;
            }
        }
        std::fclose(stat);
    }
    return idle;
}

}  // namespace

void note_cpus_given() {
    cpus_at_start();
}

void pin_thread(pthread_t thread, int cpu) {
    const cpu_set_t set = cpus_for(cpu);
    ::pthread_setaffinity_np(thread, sizeof set, &set);
}

void pin_this_thread(int cpu) {
    pin_thread(::pthread_self(), cpu);
}

// On a shared machine the CPU that has idled most of late is the one
// where the pinned contenders are least often pushed aside.
int pinning_cpu() {
    // A CPU not given would leave the "pinned" figures unpinned.
    if (const char* chosen = std::getenv("BENCH_CPU")) {
        const int cpu = std::atoi(chosen);
        if (cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &cpus_at_start()))
            return cpu;
        std::fprintf(stderr, "BENCH_CPU=%s is no CPU the bench was given: one is chosen\n", chosen);
    }
    const std::vector<unsigned long long> before = idle_ticks();
    ::usleep(500000);
    const std::vector<unsigned long long> after = idle_ticks();
    int best = -1;
    unsigned long long most = 0;
    for (std::size_t cpu = 0; cpu < after.size() && cpu < before.size(); ++cpu) {
        if (!CPU_ISSET(static_cast<int>(cpu), &cpus_at_start()))
            continue;
        if (best < 0 || after[cpu] - before[cpu] >= most) {
            best = static_cast<int>(cpu);
            most = after[cpu] - before[cpu];
        }
    }
    return best < 0 ? 0 : best;
}

}  // namespace bench
