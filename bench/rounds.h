#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

// What one run of a contender gave: its figure (a rate, a size or a time)
// and the CPU seconds the process spent in user and in system mode.
struct Sample {
    double value = 0;
    double user = 0;
    double system = 0;
};

struct Contender {
    std::string name;
    std::function<Sample()> measure;
};

// How a figure is printed. CPU seconds are shown multiplied by
// `cpu_scale`, in `cpu_unit` ("s/GB", "us/command"), when it is not 0.
struct Figure {
    std::string title;
    std::string unit;
    double cpu_scale = 0;
    std::string cpu_unit;
};

// The positive number in the environment variable `name`, else `otherwise`.
int setting(const char* name, int otherwise);

// The value at fraction `at` (0 to 1) of the sorted values; 0 for none.
double quantile(std::vector<double> values, double at);

// A command's run with standard input and output from and to files.
struct Run {
    double seconds = 0;
    double user = 0;
    double system = 0;
};
Run run(const std::vector<std::string>& command, const std::string& in, const std::string& out);
// The same with standard output a pipe into `cat`, which writes to the
// null device; the time runs until both have ended, the CPU times are the
// command's.
Run run_into_cat(const std::vector<std::string>& command, const std::string& in);

// The machine's load averages over 1, 5 and 15 minutes, as one line.
std::string load_average();

// Seconds from the start of a command until its output shows "Ok> ".
double until_prompt(const std::vector<std::string>& command);

// One warm-up, then `rounds` rounds in which each contender runs once, so
// that the machine's drift falls on all alike (each round in another
// order). Prints each contender's median figure and CPU times, and for
// every one after the first the median of the rounds' ratios first / it,
// with the quartiles: a ratio taken within one round is not moved by drift
// between rounds.
void report(const Figure& figure, const std::vector<Contender>& contenders, int rounds);

}  // namespace bench
