// A file's text as lines, and long texts compared whole but told in brief
// when they differ. Header-only, for the portable tests too, which link
// no test support.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

// The lines of `text`, their newlines left off; a last line without one
// counts too.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

inline bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

inline ::testing::AssertionResult holds(const std::string& got, const std::string& want) {
    if (got == want)
        return ::testing::AssertionSuccess();
    auto gist = [](const std::string& text) {
        const std::vector<std::string> lines = lines_of(text);
        auto brief = [](const std::string& line) { return line.substr(0, 40); };
        return std::to_string(lines.size()) + " lines" +
               (lines.empty()
                    ? ""
                    : ", \"" + brief(lines.front()) + "\" .. \"" + brief(lines.back()) + "\"");
    };
    return ::testing::AssertionFailure() << "holds " << gist(got) << ", not " << gist(want);
}

}  // namespace testing_support
