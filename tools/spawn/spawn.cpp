/*
 * Builds the null-terminated pointer arrays that posix_spawnp takes over the caller's strings, for
 * the length of one call.
 */
#include "tools/spawn/spawn.h"

extern char** environ;

namespace tools {
namespace {

// The pointers a spawn takes: each string's own, and a null at the end.
std::vector<char*> pointers_to(const std::vector<std::string>& words) {
    // The pointers borrow from `words`, which must outlive them unchanged.
    std::vector<char*> pointers;
    for (const std::string& word : words)
        pointers.push_back(const_cast<char*>(word.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

pid_t spawn(const std::vector<std::string>& command, const posix_spawn_file_actions_t* actions,
            const posix_spawnattr_t* attributes, const std::vector<std::string>* environment) {
    std::vector<char*> argv = pointers_to(command);
    std::vector<char*> envp;
    if (environment)
        envp = pointers_to(*environment);
    pid_t pid = -1;
    // posix_spawnp returns its error number instead of setting errno, so any nonzero result
    // becomes -1.
    return posix_spawnp(&pid, argv[0], actions, attributes, argv.data(),
                        environment ? envp.data() : environ) == 0
               ? pid
               : -1;
}

}  // namespace tools
