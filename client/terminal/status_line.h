#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace client {

// "NAME: 12.3 MB, 4.5 MB/s": what a reply into a file has brought so far.
std::string status_text(const std::string& name, std::uint64_t bytes, double seconds);

// A download tool's status line for a reply that goes into a file at a
// terminal: drawn once the reply has run for a second, redrawn
// at most five times a second, on one line that is cut to the terminal's
// width (in cells, never inside a character), and erased before anything
// else is shown, so that the screen ends as it would without it. The name
// is shown with its control characters as escapes.
class StatusLine {
public:
    using Clock = std::chrono::steady_clock;

    StatusLine(std::ostream& console, std::string name, int width,
               Clock::time_point start = Clock::now());
    void update(std::uint64_t bytes, Clock::time_point now = Clock::now());
    void erase();

private:
    std::ostream& console_;
    std::string name_;
    std::size_t width_;
    Clock::time_point start_;
    Clock::time_point drawn_at_;
    std::size_t drawn_cells_ = 0;  // the widest drawn since the last erase; 0: nothing stands
};

}  // namespace client
