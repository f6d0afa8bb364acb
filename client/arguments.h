#pragma once

#include "net/wake_up.h"

#include <string>
#include <string_view>
#include <vector>

namespace client {

// What the command line asks for. Options are taken wherever they stand
// before a "--", as command-line tools take them: -h and --help, --version,
// --timeout SECONDS and --timeout=SECONDS (see read_seconds); the one
// other argument is the port (see read_port). The first of --help and
// --version answers; a problem met before it is told instead.
struct Arguments {
    enum class Action { run, help, version, wrong };

    Action action = Action::run;
    int port = 0;
    net::WaitLimit time_limit;
    // For a wrong command line: what is wrong, as one line without its end.
    std::string problem;
};

// `words`: the arguments after the program's name.
Arguments read_arguments(const std::vector<std::string_view>& words);

}  // namespace client
