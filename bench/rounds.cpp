/*
 * Starts commands as child processes, times them and prints contenders side by side. The runners
 * wire up the child's standard input and output through spawn file actions, take the clock just
 * before the spawn and wait for the child before they return. report() keeps the samples by
 * contender and round and reduces them to medians and quartiles. A command that cannot be started
 * ends the whole bench, so the runners do not check the pid.
 */
#include "bench/rounds.h"
#include "tools/spawn/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

pid_t spawn(const std::vector<std::string>& command, const posix_spawn_file_actions_t* actions) {
    const pid_t pid = tools::spawn(command, actions, nullptr);
    if (pid < 0) {
        std::fprintf(stderr, "cannot start %s\n", command[0].c_str());
        std::exit(1);
    }
    return pid;
}

double seconds_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Each field gets its own median, so the numbers on one printed line can come from different
// rounds.
double median_of(const std::vector<Sample>& samples, double Sample::*field) {
    std::vector<double> values;
    for (const Sample& s : samples)
        values.push_back(s.*field);
    return quantile(values, 0.5);
}

void print_header(const Figure& figure, int rounds) {
    std::printf("%s, %d rounds\n  %-36s %10s", figure.title.c_str(), rounds, "",
                figure.unit.c_str());
    if (figure.cpu_scale != 0)
        std::printf("  %15s  %15s", ("user " + figure.cpu_unit).c_str(),
                    ("sys " + figure.cpu_unit).c_str());
    std::printf("  ratio [quartiles]\n");
}

// Leaves the line open for report() to add the ratio. With a cpu_scale of 50, a median of 0.4 CPU
// seconds prints as 20.000.
void print_line(const Figure& figure, const std::string& name, const std::vector<Sample>& s) {
    std::printf("  %-36s %10.2f", name.c_str(), median_of(s, &Sample::value));
    if (figure.cpu_scale != 0)
        std::printf("  %15.3f  %15.3f", median_of(s, &Sample::user) * figure.cpu_scale,
                    median_of(s, &Sample::system) * figure.cpu_scale);
}

// The command's run, from `start` until it has ended.
Run waited_for(pid_t pid, Clock::time_point start) {
    int status;
    // wait4 gives the usage of this one child, where getrusage would sum up the children waited
    // for so far.
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Run r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.user = seconds_of(usage.ru_utime);
    r.system = seconds_of(usage.ru_stime);
    return r;
}

}  // namespace

int setting(const char* name, int otherwise) {
    const char* value = std::getenv(name);
    return value && std::atoi(value) > 0 ? std::atoi(value) : otherwise;
}

double quantile(std::vector<double> values, double at) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank and does not average: of 21 values, 0.25, 0.5 and 0.75 take
    // indexes 5, 10 and 15; of 4 values, 0.5 takes index 2, the upper of the middle two.
    return values[static_cast<std::size_t>(at * static_cast<double>(values.size() - 1) + 0.5)];
}

// The child opens both files after the clock has started, so emptying an `out` that exists counts
// towards the time.
Run run(const std::vector<std::string>& command, const std::string& in, const std::string& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = Clock::now();
    const pid_t pid = spawn(command, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return waited_for(pid, start);
}

Run run_into_cat(const std::vector<std::string>& command, const std::string& in) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        std::exit(1);
    posix_spawn_file_actions_t to_cat, from_command;
    posix_spawn_file_actions_init(&to_cat);
    posix_spawn_file_actions_adddup2(&to_cat, pipe_ends[0], 0);
    posix_spawn_file_actions_addopen(&to_cat, 1, "/dev/null", O_WRONLY, 0);
    // cat must not hold a write end of its own input, or it would never see that input end. The
    // parent closes its copies after both spawns for the same reason.
    posix_spawn_file_actions_addclose(&to_cat, pipe_ends[1]);
    posix_spawn_file_actions_init(&from_command);
    posix_spawn_file_actions_addopen(&from_command, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&from_command, pipe_ends[1], 1);
    posix_spawn_file_actions_addclose(&from_command, pipe_ends[0]);
    const auto start = Clock::now();
    const pid_t cat = spawn({"cat"}, &to_cat);
    const pid_t pid = spawn(command, &from_command);
    posix_spawn_file_actions_destroy(&to_cat);
    posix_spawn_file_actions_destroy(&from_command);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    const Run r = waited_for(pid, start);
    // cat may still be draining the pipe when the command ends, so its time, from the same start,
    // is the one returned.
    const Run both = waited_for(cat, start);
    return {both.seconds, r.user, r.system};
}

std::string load_average() {
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    double one = 0, five = 0, fifteen = 0;
    if (!file || std::fscanf(file, "%lf %lf %lf", &one, &five, &fifteen) != 3) {
        if (file)
            std::fclose(file);
        return "load: unknown";
    }
    std::fclose(file);
    char line[96];
    std::snprintf(line, sizeof line, "load %.2f %.2f %.2f (1, 5, 15 min)", one, five, fifteen);
    return line;
}

double until_prompt(const std::vector<std::string>& command) {
    int out[2], in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // With this copy closed in the child, the parent's close after the timing ends the command's
    // input; until then the command can wait at its prompt.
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
    // Searches all output so far, since a prompt may arrive split over two reads. Output that ends
    // without a prompt ends the loop too, and the time until then is returned.
    while (seen.find("Ok> ") == std::string::npos &&
           (n = ::read(out[0], buffer, sizeof buffer)) > 0)
        seen.append(buffer, static_cast<std::size_t>(n));
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(in[1]);
    ::close(out[0]);
    ::waitpid(pid, nullptr, 0);
    return seconds;
}

void report(const Figure& figure, const std::vector<Contender>& contenders, int rounds) {
    for (const Contender& c : contenders)
        c.measure();
    // Each round starts one contender further on, so that none always
    // runs right after the same one (a file left to free, a CPU left busy).
    const std::size_t n = contenders.size();
    std::vector<std::vector<Sample>> results(n, std::vector<Sample>(rounds));
    for (int i = 0; i < rounds; ++i)
        for (std::size_t k = 0; k < n; ++k) {
            // With 3 contenders, round 0 runs 0, 1, 2 and round 1 runs 1, 2, 0. Samples are stored
            // under the contender's own index, so the ratios below pair values of the same round.
            const std::size_t c = (static_cast<std::size_t>(i) + k) % n;
            results[c][i] = contenders[c].measure();
        }
    print_header(figure, rounds);
    for (std::size_t c = 0; c < contenders.size(); ++c) {
        print_line(figure, contenders[c].name, results[c]);
        if (c > 0) {
            std::vector<double> ratios;
            // Rates of 100 for the first and 80 for this one give 1.25; above 1 is better for a
            // rate but worse for a time or a size.
            for (int i = 0; i < rounds; ++i)
                ratios.push_back(results[0][i].value / results[c][i].value);
            std::printf("  %.2f [%.2f-%.2f]", quantile(ratios, 0.5), quantile(ratios, 0.25),
                        quantile(ratios, 0.75));
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

}  // namespace bench
