/*
 * Gives a passed limit an error category of its own and works out what remains of a deadline.
 */
#include "net/time_limit.h"

namespace net {
namespace {

class TimeLimitCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "time limit"; }
    std::string message(int) const override { return "the time limit passed"; }
};

}  // namespace

const std::error_category& time_limit_category() {
    static const TimeLimitCategory category;
    return category;
}

std::error_code time_limit_passed() {
    return {1, time_limit_category()};
}

WaitLimit Deadline::left() const {
    if (!limit_)
        return std::nullopt;
    const Clock::duration rest = end_ - Clock::now();
    // A negative rest must not get out: poll() takes a negative time as no limit.
    if (rest <= Clock::duration::zero())
        return std::chrono::milliseconds(0);
    // With 0.2 ms left this gives 1, where rounding down would give 0 and no wait.
    return std::chrono::ceil<std::chrono::milliseconds>(rest);
}

}  // namespace net
