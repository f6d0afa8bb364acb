// Standard input read plainly, as bytes: a pipe, a file, or a terminal
// that no line editor reads.
#pragma once

#include <cstddef>
#include <system_error>

namespace os {

// What one read of standard input brought: `count` bytes; none at the end
// of the input, or when the read failed with `error`.
struct InputRead {
    std::size_t count = 0;
    std::error_code error;
};

// Waits for what standard input has and reads up to `size` bytes of it.
// On Windows input that is not the console is read in binary mode, as on
// POSIX: every byte as it stands, a Ctrl-Z (0x1A) and a carriage return
// included; the console keeps its text mode, where Ctrl-Z ends the input.
InputRead read_standard_input(char* buffer, std::size_t size);

}  // namespace os
