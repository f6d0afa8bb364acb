/*
 * Draws a one-row status line on a terminal, takes it off again, and makes the texts it shows. A
 * Status passes through fitted(), which squeezes name and figures into the row's cells, before
 * draw() writes it. update() decides whether a draw is due from the quiet start, the time of the
 * last draw and the foreground. drawn_cells_ ties update(), draw() and erase() together: zero
 * means that nothing stands. update() and erase() first ask was_taken_off(), so that a line
 * removed by something else counts as gone.
 */
#include "terminal/status_line.h"

#include "terminal/display_text.h"
#include "terminal/encoding.h"
#include "terminal/messages.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

namespace terminal {
namespace {

constexpr auto between_draws = std::chrono::milliseconds(200);
constexpr std::string_view left_out = "...";

// Divides by 1024 until the value is below it or the prefixes run out: 1536 becomes 1.5 with "Ki",
// so "1.5 KiB". Past "Ti" the number just grows.
std::string amount(double value, const char* unit) {
    const char* prefixes[] = {"", "Ki", "Mi", "Gi", "Ti"};
    std::size_t prefix = 0;
    while (value >= 1024 && prefix + 1 < sizeof prefixes / sizeof *prefixes) {
        value /= 1024;
        ++prefix;
    }
    char text[32];
    std::snprintf(text, sizeof text, prefix == 0 ? "%.0f %s%s" : "%.1f %s%s", value,
                  prefixes[prefix], unit);
    return text;
}

// The longest end of `text` that fits in `width` cells, never cut inside a
// character.
std::string_view fit_cells_at_end(std::string_view text, std::size_t width) {
    // Where a character starts is found by reading from the front, so all are listed first and
    // then taken from the back while they fit.
    std::vector<CharacterReader::Character> characters;
    CharacterReader reader(text);
    for (CharacterReader::Character c; reader.next(c);)
        characters.push_back(c);
    std::size_t length = 0, used = 0;
    for (auto c = characters.rbegin();
         c != characters.rend() && used + static_cast<std::size_t>(c->cells) <= width; ++c) {
        used += static_cast<std::size_t>(c->cells);
        length += c->bytes.size();
    }
    return text.substr(text.size() - length);
}

// `name` in `width` cells, its middle left out.
std::string shortened(std::string_view name, std::size_t width) {
    // `width` must be at least the size of the dots, or the subtraction wraps around. For a width
    // of 10 the room is 7: the tail gets at most 3 cells and the front the other 4, or 5 where a
    // wide character left the tail at 2.
    const std::size_t room = width - left_out.size();
    const std::string_view tail = fit_cells_at_end(name, room / 2);
    return std::string(fit_cells(name, room - cells(tail))) + std::string(left_out) +
           std::string(tail);
}

}  // namespace

std::string amount_of(std::uint64_t bytes) {
    return amount(static_cast<double>(bytes), "B");
}

Status file_status(const std::string& name, std::uint64_t bytes, double seconds) {
    // No time passed gives a rate of 0 instead of a division by zero.
    const double rate = seconds > 0 ? static_cast<double>(bytes) / seconds : 0;
    return {visible(name), amount_of(bytes) + ", " + amount(rate, "B/s")};
}

Status skipping_status(std::uint64_t skipped) {
    return {std::string(messages::skipping_reply),
            amount_of(skipped) + " (" + std::string(messages::again_to_quit) + ")"};
}

std::string fitted(const Status& status, std::size_t width) {
    constexpr std::string_view between = ": ";
    const std::size_t name_cells = cells(status.name), figures_cells = cells(status.figures);
    if (name_cells + between.size() + figures_cells <= width)
        return status.name + std::string(between) + status.figures;
    // A name needs room for a character at each end of what is left out.
    if (figures_cells + between.size() + left_out.size() + 2 > width)
        return std::string(fit_cells(status.figures, width));
    // The check above leaves the name 5 cells or more: a width of 20 with figures of 10 cells
    // leaves 8, three of them for the dots.
    return shortened(status.name, width - figures_cells - between.size()) + std::string(between) +
           status.figures;
}

StatusLine::StatusLine(std::ostream& console, Terminal terminal, Clock::duration quiet,
                       Clock::time_point start)
    : console_(console), terminal_(std::move(terminal)), quiet_(quiet), start_(start) {}

void StatusLine::update(const Text& text, Clock::time_point now) {
    // Kept even when no draw is due, so that redraw_if_taken_off() has the latest text.
    text_ = text;
    if (was_taken_off())
        drawn_cells_ = 0;
    // drawn_at_ counts only while a line stands, so its value before the first draw does not
    // matter, and a line taken off is drawn without the wait.
    if (now - start_ < quiet_ || (drawn_cells_ != 0 && now - drawn_at_ < between_draws) ||
        !terminal_.in_foreground())
        return;
    // Told first: no key typed once the line shows is echoed onto it.
    if (drawn_cells_ == 0 && terminal_.standing)
        terminal_.standing(true);
    draw(fitted(text(std::chrono::duration<double>(now - start_).count()), row_width()));
    drawn_at_ = now;
}

void StatusLine::redraw_if_taken_off(Clock::time_point now) {
    if (drawn_cells_ != 0 && was_taken_off()) {
        // The POSIX taken_off() forgets the event once asked, so the answer is recorded here;
        // update() asking again would be told false.
        drawn_cells_ = 0;
        update(text_, now);
    }
}

void StatusLine::draw(std::string shown) {
    const std::size_t shown_cells = cells(shown);
    if (terminal_.erases_below) {
        console_ << "\r\x1b[J" << shown << '\r';
        drawn_cells_ = shown_cells;
    } else {
        // Cells past the present width are not covered, as blanks there would wrap. After 30 cells
        // a text of 22 gets 8 blanks, and 30 stay counted.
        const std::size_t covered = std::min(drawn_cells_, row_width());
        if (shown_cells < covered)
            shown.append(covered - shown_cells, ' ');  // covers what stood before
        console_ << '\r' << shown;
        drawn_cells_ = std::max(shown_cells, covered);
    }
    console_.flush();
    // An empty text would leave 0, the sign that nothing stands, and erase() would then skip
    // standing(false).
    drawn_cells_ = std::max<std::size_t>(drawn_cells_, 1);
}

bool StatusLine::was_taken_off() {
    return drawn_cells_ != 0 && terminal_.taken_off && terminal_.taken_off();
}

std::size_t StatusLine::row_width() const {
    const int columns = terminal_.columns();
    return columns > 1 ? static_cast<std::size_t>(columns - 1) : 1;
}

// In the background the row is no longer the client's: it is left alone.
void StatusLine::erase() {
    // A line already gone needs no blanks and no standing(false): on POSIX, take_status_line_off()
    // has given the echo back itself.
    if (was_taken_off())
        drawn_cells_ = 0;
    if (drawn_cells_ == 0)
        return;
    if (terminal_.in_foreground()) {
        if (terminal_.erases_below)
            console_ << "\r\x1b[J";
        else
            console_ << '\r' << std::string(std::min(drawn_cells_, row_width()), ' ') << '\r';
        console_.flush();
    }
    drawn_cells_ = 0;
    if (terminal_.standing)
        terminal_.standing(false);
}

}  // namespace terminal
