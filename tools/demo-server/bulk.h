#pragma once

#include "reply.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace demo {

// The reply of "bulk MIB SECONDS": MIB MiB of numbered lines of 64 bytes,
// "0000000001 abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz\n" and
// on, then "Ok". It is there to show what the client does with a large
// reply: its speed, and at a terminal the status line of a reply going
// into a file. The lines hold digits and small letters only, so that no
// cut between two receives can make them look like an end marker.
constexpr std::uint32_t bulk_most_mebibytes = 1024;
constexpr std::size_t bulk_line_size = 64;
constexpr std::size_t bulk_part_size = 65536;

// Line `number` (from 1), with its newline.
std::string bulk_line(std::uint64_t number);

// All of it, sent in parts of 64 KiB spread evenly over `seconds` (0: as
// fast as the client takes them).
Reply bulk_reply(std::uint32_t mebibytes, std::uint32_t seconds);

}  // namespace demo
