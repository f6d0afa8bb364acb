// A history file's lines as the history takes them: read from the file's
// end, a block at a time, only as far back as the newest lines asked for
// reach, and none longer than the history keeps. So a start costs the
// same whatever the file's size, and a file that holds one huge line
// without newlines costs no more than one of short lines.
#pragma once

#include "os/locked_file.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace terminal {

struct NewestLines {
    std::deque<std::string> lines;  // oldest first
    std::size_t counted = 0;        // the lines met, those not kept among them
    // The file holds these lines and nothing else: the read reached its
    // start, and no line was left out for its length or for being empty.
    // Otherwise a trim would make it so.
    bool everything = true;
};

// The newest `count` lines of `file`, each at most `longest` bytes; a
// longer line, and an empty one, are not kept. The read stops at
// count * (longest + 1) bytes, what `count` such lines take, so that long
// lines cannot make it read further: what lies before is left out.
int read_newest_lines(const os::LockedFile& file, std::size_t count, std::size_t longest,
                      NewestLines& newest);

// The newlines in `file` from `offset` to its end.
int count_newlines(const os::LockedFile& file, std::uint64_t offset, std::size_t& count);

// Whether `file` ends with a newline, or is empty.
int ends_whole(const os::LockedFile& file, bool& whole);

}  // namespace terminal
