// `count` lines "WORD N", from N = `first` on: a file's worth of lines.
// Header-only, for the portable tests too, which link no test support.
#pragma once

#include <string>

namespace testing_support {

inline std::string numbered(const std::string& word, int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i)
        text += word + std::to_string(i) + "\n";
    return text;
}

}  // namespace testing_support
