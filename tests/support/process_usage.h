// What a running process of the tests has used so far, as the system
// counts it (Linux's /proc).
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

namespace testing_support {

// User plus system CPU time the process has used so far, in clock ticks.
inline long cpu_ticks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    long user = 0, system = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i) {
        if (i == 14)
            user = std::stol(field);
        if (i == 15)
            system = std::stol(field);
    }
    return user + system;
}

}  // namespace testing_support
