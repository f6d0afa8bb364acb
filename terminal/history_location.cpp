/*
 * Picks the path of the history file from a few environment values, taking the first usable one in
 * a fixed order. The platform rules take plain pointers and read no environment themselves; the
 * last function reads the variables and hands them to its platform's rule. A result with an empty
 * path means that no file is kept.
 */
#include "terminal/history_location.h"

#include "os/environment.h"
#include "terminal/messages.h"

#include <cctype>
#include <optional>
#include <string_view>

namespace terminal {
namespace {

bool is_null_device(std::string_view name) {
    // The length is tested first, so the three indexes are in range and a longer name such as
    // "NUL.txt" stays an ordinary file.
    return name.size() == 3 && std::toupper(static_cast<unsigned char>(name[0])) == 'N' &&
           std::toupper(static_cast<unsigned char>(name[1])) == 'U' &&
           std::toupper(static_cast<unsigned char>(name[2])) == 'L';
}

}  // namespace

HistoryLocation history_location(const char* chosen, const char* state_home, const char* home) {
    // Set but empty is not null: it ends the choice here with an empty path.
    if (chosen)
        return {chosen, false};
    // A relative XDG_STATE_HOME is to be ignored, as its convention says.
    if (state_home && state_home[0] == '/')
        return {std::string(state_home) + '/' + messages::history_folder.data() + "/history", true};
    if (home && home[0] != '\0')
        return {std::string(home) + "/.local/state/" + messages::history_folder.data() + "/history",
                true};
    return {};
}

// The Windows shells cannot set a variable to nothing (that removes it),
// so there NUL, the null device, says "nowhere" too.
HistoryLocation history_location_in_app_data(const char* chosen, const char* local_app_data) {
    if (chosen && is_null_device(chosen))
        return {};
    if (chosen)
        return {chosen, false};
    // An empty value would give a path at the root of the drive.
    if (local_app_data && local_app_data[0] != '\0')
        return {std::string(local_app_data) + '\\' + messages::history_folder.data() + "\\history",
                true};
    return {};
}

HistoryLocation history_location_from_environment() {
    const std::optional<std::string> chosen = os::environment_variable("CONSOLE_CLIENT_HISTORY");
    // The pointer borrows the optional's string, so the optionals must be named locals that
    // outlive the call.
    auto value = [](const std::optional<std::string>& text) {
        return text ? text->c_str() : nullptr;
    };
#ifdef _WIN32
    const std::optional<std::string> app_data = os::environment_variable("LOCALAPPDATA");
    return history_location_in_app_data(value(chosen), value(app_data));
#else
    const std::optional<std::string> state_home = os::environment_variable("XDG_STATE_HOME");
    const std::optional<std::string> home = os::environment_variable("HOME");
    return history_location(value(chosen), value(state_home), value(home));
#endif
}

}  // namespace terminal
