// Sessions that share one history file at once, each a process of its
// own: the contention that a shared history has to survive. Used by the
// history's tests and by the bench, which prints its figures (POSIX).
#pragma once

#include "tools/history-sessions/session_lines.h"

#include <string>

namespace history_sessions {

struct SessionsPlan {
    int long_sessions = 4;    // started before the others, each typing...
    int long_lines = 200;     // ...this many lines as fast as it can
    int short_sessions = 40;  // started all at once while they type...
    int short_lines = 3;      // ...each typing this many lines
    int old_lines = 1500;     // lines in the file before any session starts
};

struct SessionsOutcome {
    SessionLines lines;
    int warned = 0;     // sessions that were told of a failure
    std::string fault;  // what went wrong with the run itself
};

// Runs the plan on `folder`/history (a file of "old N" lines at first, so
// that every start trims it). Every line a session types is among the
// newest 1,000 of the file (the plan's lines add up to no more), so each
// must be in the file at the end, in the order its session typed them.
SessionsOutcome run_sessions(const std::string& folder, const SessionsPlan& plan);

}  // namespace history_sessions
