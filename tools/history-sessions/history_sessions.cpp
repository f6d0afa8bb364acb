/*
 * Runs many processes against one history file and counts which of their lines survive. The parent
 * writes the old lines, forks the long sessions and waits for them to load, then forks the short
 * ones, releases all together, collects their exit statuses and tallies the file. The two pipes
 * carry no data: a reader sees the end once the last write end closes, so each process has to
 * close the write ends it inherits.
 */
#include "tools/history-sessions/history_sessions.h"

#include "terminal/history_file.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <vector>

namespace history_sessions {
namespace {

// The sessions end with one of these.
constexpr int untold = 0, told = 1;

int type_lines(terminal::HistoryFile& history, int session, int count) {
    for (int i = 0; i < count; ++i)
        history.append(session_line(session, i));
    // The exit status is how a child reports a warning to the parent.
    return history.take_warning().empty() ? untold : told;
}

// A process that runs `body` and ends with what it returns.
pid_t start(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    // _exit keeps the child from returning into the parent's code or flushing stdio buffers copied
    // by the fork.
    if (pid == 0)
        ::_exit(body());
    return pid;
}

// Waits until `fd` reaches its end: every writer has closed it.
void wait_for_end(int fd) {
    char byte;
    while (::read(fd, &byte, 1) > 0) {
    }
}

}  // namespace

SessionsOutcome run_sessions(const std::string& folder, const SessionsPlan& plan) {
    SessionsOutcome outcome;
    const std::string path = folder + "/history";
    {
        // The enclosing block closes the stream, so the old lines are in the file before any
        // session is forked.
        std::ofstream old(path, std::ios::binary);
        for (int i = 0; i < plan.old_lines; ++i)
            old << "old " << i << '\n';
    }
    const terminal::HistoryLocation location{path, false};
    int loaded[2], go[2];
    if (::pipe(loaded) != 0 || ::pipe(go) != 0) {
        outcome.fault = "no pipe";
        return outcome;
    }
    std::vector<pid_t> children;
    for (int k = 0; k < plan.long_sessions; ++k) {
        children.push_back(start([&] {
            ::close(loaded[0]);
            ::close(go[1]);
            terminal::HistoryFile history(location);
            ::close(loaded[1]);
            wait_for_end(go[0]);
            return type_lines(history, k, plan.long_lines);
        }));
    }
    ::close(loaded[1]);
    wait_for_end(loaded[0]);  // every long session has loaded
    ::close(loaded[0]);
    const int sessions = plan.long_sessions + plan.short_sessions;
    for (int k = plan.long_sessions; k < sessions; ++k) {
        // `loaded` is closed by now, so go's write end is the one to drop; a child that kept it
        // would wait for itself.
        children.push_back(start([&] {
            ::close(go[1]);
            // Waits before opening the history, so that these loads run against the long sessions'
            // appends.
            wait_for_end(go[0]);
            terminal::HistoryFile history(location);
            return type_lines(history, k, plan.short_lines);
        }));
    }
    ::close(go[0]);
    ::close(go[1]);  // all of them go at once
    for (pid_t pid : children) {
        int status = -1;
        // A failed fork is caught first, since waitpid(-1) would take any child.
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) > told) {
            outcome.fault = "a session did not end well";
            continue;
        }
        outcome.warned += WEXITSTATUS(status) == told;
    }
    outcome.lines = tally_session_lines(path, sessions, [&](int k) {
        return k < plan.long_sessions ? plan.long_lines : plan.short_lines;
    });
    return outcome;
}

}  // namespace history_sessions
