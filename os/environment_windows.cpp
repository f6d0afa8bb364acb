#include "os/environment.h"

#include "os/utf16_windows.h"

#include <windows.h>

#include <string>

namespace os {

// The process's own environment, read wide: the C runtime's narrow copy
// holds the ANSI code page's text, in which a name outside it is lost,
// and leaves out a variable set to nothing.
std::optional<std::string> environment_variable(const char* name) {
    std::wstring wide_name;
    if (!to_utf16(name, wide_name))
        return std::nullopt;
    std::wstring value(64, L'\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD n = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                  static_cast<DWORD>(value.size()));
        if (n == 0)
            return ::GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt
                                                              : std::optional<std::string>("");
        if (n < value.size()) {
            value.resize(n);
            return to_utf8(value);
        }
        value.resize(n);  // the size it needs, its terminator counted
    }
}

}  // namespace os
