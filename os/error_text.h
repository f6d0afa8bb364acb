// Errors as the system reports them, each number in the category it comes
// from, and the one way they are put into words.
#pragma once

#include <string>
#include <system_error>

namespace os {

// An errno value: the C library's, on every platform.
inline std::error_code errno_code(int number) {
    return {number, std::generic_category()};
}

// The numbers that the system's own calls report: errno on POSIX,
// GetLastError's on Windows.
const std::error_category& platform_category();
inline std::error_code platform_code(int number) {
    return {number, platform_category()};
}

#ifdef _WIN32
// Winsock's numbers (WSAGetLastError), which are neither errno's nor
// GetLastError's. Those that have a portable meaning compare equal to it
// (WSAECONNREFUSED == std::errc::connection_refused).
const std::error_category& winsock_category();
#endif

// The system's words for `error`, as they end a sentence: "Connection
// refused", "Permission denied"; "unknown error" for no error.
std::string error_text(const std::error_code& error);

}  // namespace os
