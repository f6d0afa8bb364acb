#pragma once

#include <pthread.h>

namespace bench {

// Makes a thread runnable on `cpu` alone, or with -1 on every CPU the bench
// was given at start. A process started from a pinned thread inherits the pin.
void pin_thread(pthread_t thread, int cpu);
void pin_this_thread(int cpu);
// Notes the CPUs the bench was given; call it before anything is pinned.
void note_cpus_given();
// The CPU pinned figures run on: BENCH_CPU when the bench was given it,
// else of those it was given the one that has idled most over the last
// half second.
int pinning_cpu();

}  // namespace bench
