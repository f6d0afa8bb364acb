// Starting a command, for the tools that start the client and the servers
// around it: the bench and the tests (POSIX only).
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace tools {

// Starts `command` (looked up on PATH) with the given file actions and
// attributes (either may be null), in this process's environment or in
// `environment` ("NAME=value" entries); -1 when it cannot be started.
pid_t spawn(const std::vector<std::string>& command, const posix_spawn_file_actions_t* actions,
            const posix_spawnattr_t* attributes,
            const std::vector<std::string>* environment = nullptr);

}  // namespace tools
