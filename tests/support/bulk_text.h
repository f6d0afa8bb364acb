// What the demo server's "bulk MIB" sends before its "Ok", written out
// here on its own: numbered lines of 64 bytes. Header-only, for the
// portable tests too, which link no test support.
#pragma once

#include <cstdio>
#include <string>

namespace testing_support {

inline std::string bulk_text(unsigned mebibytes) {
    std::string text;
    for (unsigned line = 1; line <= mebibytes * 16384; ++line) {
        char row[80];
        std::snprintf(row, sizeof row, "%010u %s%s\n", line, "abcdefghijklmnopqrstuvwxyz",
                      "abcdefghijklmnopqrstuvwxyz");
        text += row;
    }
    return text;
}

}  // namespace testing_support
