// The environment's variables, as text the client can use: UTF-8 on
// Windows, whatever the code page.
#pragma once

#include <optional>
#include <string>

namespace os {

// The value of the variable `name`; none when it is not set.
std::optional<std::string> environment_variable(const char* name);

}  // namespace os
