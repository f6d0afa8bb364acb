/*
 * Makes the numbered-line reply to a bulk request. bulk_reply fixes the number of parts and hands
 * over a function that builds a part when it is asked for, so the whole reply need not be held at
 * once. A part depends on its index and the count alone.
 */
#include "bulk.h"

#include "net/protocol.h"

#include <cstring>
#include <string_view>

namespace demo {
namespace {

constexpr std::size_t lines_per_part = bulk_part_size / bulk_line_size;
constexpr std::size_t number_digits = 10;
constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
static_assert(number_digits + 1 + letters.size() + 1 == bulk_line_size, "a line is 64 bytes");

// Writes line `number` at `at`; by hand rather than by printf, since a
// gigabyte of it would keep the client waiting for the server.
void put_line(char* at, std::uint64_t number) {
    for (std::size_t i = number_digits; i-- > 0; number /= 10)
        at[i] = static_cast<char>('0' + number % 10);
    at[number_digits] = ' ';
    std::memcpy(at + number_digits + 1, letters.data(), letters.size());
    at[bulk_line_size - 1] = '\n';
}

std::string bulk_part(std::size_t index, std::size_t count) {
    std::string part(bulk_part_size, '\0');
    // Numbering runs on across parts: at 1024 lines each, part 0 holds 1 to 1024 and part 1 starts
    // at 1025.
    const std::uint64_t first = static_cast<std::uint64_t>(index) * lines_per_part + 1;
    for (std::size_t line = 0; line < lines_per_part; ++line)
        put_line(&part[line * bulk_line_size], first + line);
    if (index + 1 == count)
        part += protocol::ok;
    return part;
}

}  // namespace

std::string bulk_line(std::uint64_t number) {
    std::string line(bulk_line_size, '\0');
    put_line(&line[0], number);
    return line;
}

Reply bulk_reply(std::uint32_t mebibytes, std::uint32_t seconds) {
    // mebibytes must be at least 1, since count divides the pause. 40 MiB over 4 seconds makes 640
    // parts, 6250 microseconds apart.
    const std::size_t count = static_cast<std::size_t>(mebibytes) * (1048576 / bulk_part_size);
    Reply reply;
    reply.count = count;
    reply.part = [count](std::size_t index) { return bulk_part(index, count); };
    reply.pause = std::chrono::microseconds(static_cast<std::int64_t>(seconds) * 1000000 /
                                            static_cast<std::int64_t>(count));
    return reply;
}

}  // namespace demo
