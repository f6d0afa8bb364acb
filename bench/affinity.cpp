#include "bench/affinity.h"

#include <sched.h>

#include <cstdlib>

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

}  // namespace

void pin_thread(pthread_t thread, int cpu) {
    const cpu_set_t set = cpus_for(cpu);
    ::pthread_setaffinity_np(thread, sizeof set, &set);
}

void pin_this_thread(int cpu) {
    pin_thread(::pthread_self(), cpu);
}

int pinning_cpu() {
    if (const char* chosen = std::getenv("BENCH_CPU"))
        return std::atoi(chosen);
    int last = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &cpus_at_start()))
            last = cpu;
    return last;
}

}  // namespace bench
