#include "net/socket_error_text.h"
#include "os/files.h"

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

}  // namespace

std::string socket_error_text(int error) {
    if (error == 0)
        return "unknown error";
    for (const Reason& reason : reasons)
        if (reason.error == error)
            return reason.text;
    return os::error_text(error);  // any other, in the system's own words
}

}  // namespace net
