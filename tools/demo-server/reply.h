#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace demo {

// What the server sends for one command: `count` parts, one after another.
// Each part is made only when it is due, so that a reply of a gigabyte is
// never held whole, and is sent `pause` after the one before it.
struct Reply {
    std::size_t count = 0;
    std::function<std::string(std::size_t)> part;
    std::chrono::microseconds pause{0};
    bool terminate = false;

    // A reply of parts known at once.
    static Reply of(std::vector<std::string> parts,
                    std::chrono::microseconds pause = std::chrono::microseconds(0));
};

}  // namespace demo
