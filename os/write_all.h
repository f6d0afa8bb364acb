// The one write loop of the client, for every writer it has: a file's or
// the console's descriptor, a socket, the history file at an offset.
#pragma once

#include <cerrno>
#include <cstddef>
#include <system_error>

namespace os {

// Writes all `length` bytes at `data` through `write_some(data, length,
// error)`, one write of up to `length` bytes that returns the count it
// wrote, or -1 with `error` set. A write that a signal cut short is made
// again; a write that wrote nothing and reported nothing fails as a
// broken pipe (it would be made again for ever). Returns the failure, or
// no error once every byte is written.
template <class WriteSome>
std::error_code write_all(const char* data, std::size_t length, WriteSome&& write_some) {
    while (length > 0) {
        std::error_code error;
        const long long n = write_some(data, length, error);
        if (n > 0) {
            data += n;
            length -= static_cast<std::size_t>(n);
        } else if (n == 0) {
            return {EPIPE, std::generic_category()};
        } else if (error != std::errc::interrupted) {
            return error ? error : std::make_error_code(std::errc::io_error);
        }
    }
    return {};
}

}  // namespace os
