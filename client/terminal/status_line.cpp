/*
 * Draws a transfer's progress over itself on one terminal row. update() decides whether a draw is
 * due, then cuts and pads the text so that it covers the last one; drawn_cells_ carries the width
 * on screen to the next draw and to erase(), which must run before other output.
 */
#include "client/terminal/status_line.h"

#include "client/terminal/text.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace client {
namespace {

constexpr auto quiet_start = std::chrono::seconds(1);
constexpr auto between_draws = std::chrono::milliseconds(200);

// Divides by 1000 per prefix: 12345678 takes two steps and gives "12.3 MB", while 999 stays "999
// B".
std::string amount(double value, const char* unit) {
    const char* prefixes[] = {"", "k", "M", "G", "T"};
    std::size_t prefix = 0;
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

std::string status_text(const std::string& name, std::uint64_t bytes, double seconds) {
    const double rate = seconds > 0 ? static_cast<double>(bytes) / seconds : 0;
    return name + ": " + amount(static_cast<double>(bytes), "B") + ", " + amount(rate, "B/s");
}

// One column stays free, since filling the last one can make a terminal wrap.
StatusLine::StatusLine(std::ostream& console, std::string name, int width, Clock::time_point start)
    : console_(console),
      name_(visible(name)),
      width_(width > 1 ? static_cast<std::size_t>(width - 1) : 1),
      start_(start) {}

void StatusLine::update(std::uint64_t bytes, Clock::time_point now) {
    // drawn_at_ counts only while something stands; after erase() the next update skips the 200 ms
    // wait.
    if (now - start_ < quiet_start || (drawn_cells_ != 0 && now - drawn_at_ < between_draws))
        return;
    std::string text =
        status_text(name_, bytes, std::chrono::duration<double>(now - start_).count());
    // One row only: a line that wrapped could not be taken back with "\r".
    text.resize(fit_cells(text, width_).size());
    const std::size_t shown = cells(text);
    if (shown < drawn_cells_)
        text.append(drawn_cells_ - shown, ' ');  // covers what stood before
    console_ << '\r' << text;
    console_.flush();
    drawn_at_ = now;
    // Padding counts as drawn: 30 cells, then 27, leave 30 to erase.
    drawn_cells_ = std::max(shown, drawn_cells_);
}

void StatusLine::erase() {
    if (drawn_cells_ == 0)
        return;
    console_ << '\r' << std::string(drawn_cells_, ' ') << '\r';
    console_.flush();
    drawn_cells_ = 0;
}

}  // namespace client
