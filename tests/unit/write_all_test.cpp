// The one write loop, over writes that behave as the system's may: short,
// cut short by a signal, failing, or writing nothing at all.
#include "os/write_all.h"
#include "os/error_text.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// One write's outcome: a count written (at most what is asked), or -1 with
// the error.
struct Step {
    long long count;
    std::errc error;
};

struct Case {
    const char* label;
    std::vector<Step> steps;  // then every write takes all it is given
    std::string written;      // of "abcdef"
    std::error_code result;
};

const std::error_code none;

const Case cases[] = {
    {"one write takes it all", {}, "abcdef", none},
    {"short writes go on where they stopped", {{2, {}}, {1, {}}}, "abcdef", none},
    {"a write cut short by a signal is made again",
     {{-1, std::errc::interrupted}, {3, {}}},
     "abcdef",
     none},
    {"a failed write ends it with its error",
     {{2, {}}, {-1, std::errc::no_space_on_device}},
     "ab",
     std::make_error_code(std::errc::no_space_on_device)},
    {"a write of nothing is a broken pipe, not a loop for ever",
     {{1, {}}, {0, {}}},
     "a",
     std::make_error_code(std::errc::broken_pipe)},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

class WriteAll : public ::testing::TestWithParam<Case> {};

TEST_P(WriteAll, WritesEverythingOrSaysWhyNot) {
    const Case& c = GetParam();
    std::string written;
    std::size_t step = 0;
    const std::string data = "abcdef";
    const std::error_code result =
        os::write_all(data.data(), data.size(),
                      [&](const char* from, std::size_t length, std::error_code& error) {
                          long long n = static_cast<long long>(length);
                          if (step < c.steps.size()) {
                              const Step s = c.steps[step++];
                              if (s.count < 0) {
                                  error = std::make_error_code(s.error);
                                  return -1LL;
                              }
                              n = s.count;
                          }
                          written.append(from, static_cast<std::size_t>(n));
                          return n;
                      });
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteAll, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

// One function puts every error into words; no error has none.
TEST(ErrorText, SaysWhatTheSystemSays) {
    EXPECT_EQ(os::error_text(os::errno_code(ENOENT)), "No such file or directory");
    EXPECT_EQ(os::error_text({}), "unknown error");
}

}  // namespace
