/*
 * Puts Windows and Winsock error numbers into words through two error categories. The platform one
 * takes its text from FormatMessage; the Winsock one looks in a table of fixed words and portable
 * meanings first, and turns to the same system text for a number not listed. Each category is a
 * single object handed out by reference.
 */
#include "os/error_text.h"
#include "os/utf16_windows.h"

#include <windows.h>
#include <winsock.h>

#include <cerrno>

namespace os {
namespace {

// What FormatMessage says of `number`, without the line end and the full
// stop, as a sentence ends in the messages' own words: "...: Access denied".
std::string system_words(int number) {
    // With ALLOCATE_BUFFER the system allocates the text and stores its address here, hence the
    // cast of a pointer's address below; LocalFree releases it. On failure it stays null, which
    // LocalFree accepts.
    wchar_t* words = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(number), 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::string text = n ? to_utf8(std::wstring_view(words, n)) : std::string();
    ::LocalFree(words);
    // Takes off any run of these at the end: "Access is denied.", a carriage return and a line
    // feed become "Access is denied".
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    // A number the system has no words for still gives a text: 12345 would read "error 12345".
    return text.empty() ? "error " + std::to_string(number) : text;
}

class PlatformCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }
    std::string message(int number) const override { return system_words(number); }
};

// One row ties a Winsock number to both its portable condition and its words, so that message()
// and default_error_condition() cannot disagree on which numbers are known.
struct Reason {
    int number;
    std::errc meaning;
    const char* text;
};

// The errors a connection, a receive or a listener meets, in the words
// the POSIX systems use, so that a message reads alike everywhere.
const Reason winsock_reasons[] = {
    {WSAEACCES, std::errc::permission_denied, "Permission denied"},
    {WSAEADDRINUSE, std::errc::address_in_use, "Address already in use"},
    {WSAEADDRNOTAVAIL, std::errc::address_not_available, "Cannot assign requested address"},
    {WSAEAFNOSUPPORT, std::errc::address_family_not_supported,
     "Address family not supported by protocol"},
    {WSAECONNABORTED, std::errc::connection_aborted, "Software caused connection abort"},
    {WSAECONNREFUSED, std::errc::connection_refused, "Connection refused"},
    {WSAECONNRESET, std::errc::connection_reset, "Connection reset by peer"},
    {WSAEHOSTUNREACH, std::errc::host_unreachable, "No route to host"},
    {WSAEINTR, std::errc::interrupted, "Interrupted system call"},
    {WSAEMFILE, std::errc::too_many_files_open, "Too many open files"},
    {WSAENETDOWN, std::errc::network_down, "Network is down"},
    {WSAENETUNREACH, std::errc::network_unreachable, "Network is unreachable"},
    {WSAENOBUFS, std::errc::no_buffer_space, "No buffer space available"},
    {WSAETIMEDOUT, std::errc::timed_out, "Connection timed out"},
    {WSAEWOULDBLOCK, std::errc::operation_would_block, "Resource temporarily unavailable"},
};

// Null for a number not in the table; both callers have a fallback for that.
const Reason* winsock_reason(int number) {
    for (const Reason& reason : winsock_reasons)
        if (reason.number == number)
            return &reason;
    return nullptr;
}

class WinsockCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "winsock"; }
    std::string message(int number) const override {
        const Reason* reason = winsock_reason(number);
        return reason ? reason->text : system_words(number);  // any other, in the system's words
    }
    // This mapping is what lets a Winsock code compare equal to a std::errc value. An unlisted
    // number keeps its own category, so it matches no portable condition by accident of its value.
    std::error_condition default_error_condition(int number) const noexcept override {
        const Reason* reason = winsock_reason(number);
        return reason ? std::make_error_condition(reason->meaning)
                      : std::error_condition(number, *this);
    }
};

}  // namespace

const std::error_category& platform_category() {
    // An error_code keeps only a pointer to its category, and categories compare by address, so
    // there must be one object that outlives the codes made with it.
    static const PlatformCategory category;
    return category;
}

const std::error_category& winsock_category() {
    static const WinsockCategory category;
    return category;
}

}  // namespace os
