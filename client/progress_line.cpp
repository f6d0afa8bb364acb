/*
 * Draws one console row with the bytes so far and the average rate since the start, redrawn in
 * place with "\r". update() limits how often it draws, and erase() blanks the row so that other
 * output can follow. Both rely on drawn_length_, where 0 means that nothing is on the row.
 */
#include "client/progress_line.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace client {
namespace {

constexpr auto quiet_start = std::chrono::seconds(1);
constexpr auto between_draws = std::chrono::milliseconds(200);

std::string amount(double value, const char* unit) {
    const char* prefixes[] = {"", "k", "M", "G", "T"};
    std::size_t prefix = 0;
    // Steps of 1000, not 1024: 1500000 becomes 1500, then 1.5, shown as "1.5 MB". The last prefix
    // takes whatever is left, however large.
    while (value >= 1000 && prefix + 1 < sizeof prefixes / sizeof *prefixes) {
        value /= 1000;
        ++prefix;
    }
    char text[32];
    std::snprintf(text, sizeof text, prefix == 0 ? "%.0f %s%s" : "%.1f %s%s", value,
                  prefixes[prefix], unit);
    return text;
}

}  // namespace

std::string progress_text(const std::string& name, std::uint64_t bytes, double seconds) {
    const double rate = seconds > 0 ? static_cast<double>(bytes) / seconds : 0;
    return name + ": " + amount(static_cast<double>(bytes), "B") + ", " + amount(rate, "B/s");
}

// The last column stays free: 80 columns allow 79 characters. A width of 1 or less still allows
// one.
ProgressLine::ProgressLine(std::ostream& console, std::string name, int width,
                           Clock::time_point start)
    : console_(console),
      name_(std::move(name)),
      width_(width > 1 ? static_cast<std::size_t>(width - 1) : 1),
      start_(start) {}

void ProgressLine::update(std::uint64_t bytes, Clock::time_point now) {
    if (now - start_ < quiet_start || (drawn_length_ != 0 && now - drawn_at_ < between_draws))
        return;
    std::string text =
        progress_text(name_, bytes, std::chrono::duration<double>(now - start_).count());
    // One row only: a line that wrapped could not be taken back with "\r".
    text.resize(std::min(text.size(), width_));
    if (text.size() < drawn_length_)
        text.append(drawn_length_ - text.size(), ' ');  // covers what stood before
    console_ << '\r' << text;
    console_.flush();
    drawn_at_ = now;
    // Counts the padding too, so the length never shrinks between erasures and erase() covers the
    // longest text drawn.
    drawn_length_ = text.size();
}

void ProgressLine::erase() {
    if (drawn_length_ == 0)
        return;
    console_ << '\r' << std::string(drawn_length_, ' ') << '\r';
    console_.flush();
    drawn_length_ = 0;
}

}  // namespace client
