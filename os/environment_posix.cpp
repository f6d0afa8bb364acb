/*
 * Copies getenv's text into a string; a variable set to nothing gives an empty string, not none.
 */
#include "os/environment.h"

#include <cstdlib>

namespace os {

std::optional<std::string> environment_variable(const char* name) {
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

}  // namespace os
