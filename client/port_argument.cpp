#include "client/port_argument.h"

#include "net/char_class.h"

#include <cstdint>

namespace client {

int port_from_text(const char* text) {
    auto p = reinterpret_cast<const unsigned char*>(text);
    while (net::is_space(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    std::uint32_t value = 0;
    for (; net::is_digit(*p); ++p)
        value = value * 10u + static_cast<std::uint32_t>(*p - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

}  // namespace client
