// Table rows run as tests named after their labels ("server closes
// mid-reply" runs as ServerClosesMidReply), so that each row can be picked
// with --gtest_filter or ctest -R and run on its own. Header-only, for the
// portable tests too, which link no test support.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testing_support {

inline std::string test_name_of(const char* label) {
    std::string name;
    bool word_start = true;
    for (const char* c = label; *c; ++c) {
        const bool letter_or_digit = std::isalnum(static_cast<unsigned char>(*c)) != 0;
        if (letter_or_digit)
            name +=
                word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        word_start = !letter_or_digit;
    }
    return name;
}

// The same for a row of a table of test cases, each with a `label`:
// INSTANTIATE_TEST_SUITE_P(..., row_name<Case>).
template <typename Row>
std::string row_name(const ::testing::TestParamInfo<Row>& info) {
    return test_name_of(info.param.label);
}

}  // namespace testing_support
