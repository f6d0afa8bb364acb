#include "net/socket_error_text.h"

#include <winsock.h>

namespace net {
namespace {

struct Reason {
    int error;
    const char* text;
};

// The errors a connection, a receive or a listener meets, in the words
// the POSIX systems use, so that a message reads alike everywhere.
const Reason reasons[] = {
    {WSAEACCES, "Permission denied"},
    {WSAEADDRINUSE, "Address already in use"},
    {WSAEADDRNOTAVAIL, "Cannot assign requested address"},
    {WSAEAFNOSUPPORT, "Address family not supported by protocol"},
    {WSAECONNABORTED, "Software caused connection abort"},
    {WSAECONNREFUSED, "Connection refused"},
    {WSAECONNRESET, "Connection reset by peer"},
    {WSAEHOSTUNREACH, "No route to host"},
    {WSAEINTR, "Interrupted system call"},
    {WSAEMFILE, "Too many open files"},
    {WSAENETDOWN, "Network is down"},
    {WSAENETUNREACH, "Network is unreachable"},
    {WSAENOBUFS, "No buffer space available"},
    {WSAETIMEDOUT, "Connection timed out"},
};

// Any other error in the system's own words, without its closing period
// and line end.
std::string system_text(int error) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = length ? std::string(text, length) : std::string();
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    return reason.empty() ? "Winsock error " + std::to_string(error) : reason;
}

}  // namespace

std::string socket_error_text(int error) {
    if (error == 0)
        return "unknown error";
    for (const Reason& reason : reasons)
        if (reason.error == error)
            return reason.text;
    return system_text(error);
}

}  // namespace net
