// The time limit a run may set on what the connection waits for: how long
// connecting may take, and how long a send or a reply may go without a
// byte moving.
#pragma once

#include "net/wake_up.h"

#include <chrono>
#include <system_error>

namespace net {

// The error that says a time limit passed. It is of a category of its own,
// so that the system's own time-outs (a connect that the kernel gave up,
// ETIMEDOUT) are never taken for it.
const std::error_category& time_limit_category();
std::error_code time_limit_passed();
inline bool is_time_limit(const std::error_code& error) {
    return error.category() == time_limit_category();
}

// When a limit of `limit` from now ends; with no limit, never.
class Deadline {
public:
    explicit Deadline(WaitLimit limit) : limit_(limit) { restart(); }
    // From now again, after progress.
    void restart() {
        if (limit_)
            end_ = Clock::now() + *limit_;
    }
    // What is left, rounded up to whole milliseconds so that a wait never
    // ends just short of the end; 0 once it has passed; none for no limit.
    WaitLimit left() const;
    bool passed() const { return limit_ && Clock::now() >= end_; }
    bool limited() const { return limit_.has_value(); }

private:
    using Clock = std::chrono::steady_clock;
    WaitLimit limit_;
    Clock::time_point end_{};
};

}  // namespace net
