// The lines that sessions sharing a history file type, and what the file
// holds of them at the end. Header-only, for the portable tests too, which
// link no test support.
#pragma once

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace history_sessions {

inline std::string session_line(int session, int index) {
    return "session " + std::to_string(session) + " " + std::to_string(index);
}

struct SessionLines {
    std::size_t typed = 0;      // lines typed by all the sessions
    std::size_t lost = 0;       // of them, lines that the file does not hold
    std::size_t misplaced = 0;  // lines out of their session's order, or repeated
};

// What the file at `path` holds of the lines of `sessions`, where session
// K typed `lines_of(K)` lines, all of which belong in the file.
template <typename LinesOf>
SessionLines tally_session_lines(const std::string& path, int sessions, LinesOf lines_of) {
    SessionLines tally;
    for (int k = 0; k < sessions; ++k)
        tally.typed += static_cast<std::size_t>(lines_of(k));
    std::ifstream file(path, std::ios::binary);
    std::vector<int> last(static_cast<std::size_t>(sessions), -1);
    std::set<std::string> found;
    for (std::string line; std::getline(file, line);) {
        int session = -1, index = -1;
        if (std::sscanf(line.c_str(), "session %d %d", &session, &index) != 2 || session < 0 ||
            session >= sessions)
            continue;
        int& before = last[static_cast<std::size_t>(session)];
        if (index <= before || !found.insert(line).second)
            ++tally.misplaced;
        before = index;
    }
    tally.lost = tally.typed - found.size();
    return tally;
}

}  // namespace history_sessions
