/*
 * Turns a host text into four IPv4 address bytes by parsing alone. address_from_text() settles the
 * family and leaves the text to parse_dotted_address(), which walks it once while read_part()
 * moves the pointer past each number. The destination is written only after the last check, so a
 * refused text leaves it as it was.
 */
#include "net/address.h"

#include "net/char_class.h"
#include "net/socket_platform.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace net {
namespace {

// Reads one part at `p`, which holds a digit. Leading zeros would read as
// octal elsewhere, so "0" followed by 0-8 or an x is refused; "09" is nine.
bool read_part(const unsigned char*& p, std::uint32_t& value) {
    value = 0;
    if (*p == '0') {
        ++p;
        if (*p == 'x' || *p == 'X' || (is_digit(*p) && *p != '9'))
            return false;
    }
    for (; is_digit(*p); ++p)
        value = value * 10u + static_cast<std::uint32_t>(*p - '0');  // wraps
    return true;
}

}  // namespace

int parse_dotted_address(const char* text, void* destination) {
    if (std::strcmp(text, "localhost") == 0)
        text = "127.0.0.1";
    auto p = reinterpret_cast<const unsigned char*>(text);
    if (!is_digit(*p))
        return 0;

    std::uint32_t parts[4];
    int count = 0;
    for (;;) {
        std::uint32_t value;
        if (!read_part(p, value))
            return 0;
        if (*p != '.') {
            if (*p != '\0' && !is_space(*p))
                return 0;
            parts[count++] = value;
            break;
        }
        // A point after the fourth number; refusing it also keeps count within parts.
        if (count == 3)
            return 0;
        parts[count++] = value;
        ++p;
        if (!is_digit(*p))
            return 0;
    }
    // Short forms such as "127.1" stop here.
    if (count != 4)
        return 0;
    for (std::uint32_t part : parts)
        if (part > 255)
            return 0;

    std::uint32_t host_order = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
    std::uint32_t network_order = htonl(host_order);
    if (destination != nullptr)
        std::memcpy(destination, &network_order, sizeof network_order);
    return 1;
}

int address_from_text(int family, const char* text, void* destination) {
    if (family != AF_INET) {
        errno = error_family_unsupported;
        return -1;
    }
    return parse_dotted_address(text, destination);
}

}  // namespace net
