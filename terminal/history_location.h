// Where the line editor's history lasts between runs, on each platform.
#pragma once

#include <string>

namespace terminal {

struct HistoryLocation {
    std::string path;           // empty: nowhere
    bool make_folders = false;  // the folders above it are made where missing
};

// Each argument is the value of the variable it is named for, or null
// when that is not set. CONSOLE_CLIENT_HISTORY (`chosen`), when it is set,
// names the file (empty: nowhere) on every platform; else:

// POSIX: $XDG_STATE_HOME/console-client/history (when absolute), else
// $HOME/.local/state/console-client/history.
HistoryLocation history_location(const char* chosen, const char* state_home, const char* home);

// Windows: %LOCALAPPDATA%\console-client\history; and CONSOLE_CLIENT_HISTORY
// set to NUL says nowhere too.
HistoryLocation history_location_in_app_data(const char* chosen, const char* local_app_data);

// The rule of this build's platform, over the environment.
HistoryLocation history_location_from_environment();

}  // namespace terminal
