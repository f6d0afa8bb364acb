#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace terminal {

// What a status line shows: a name, shortened where the row is narrow,
// and figures, which stay whole.
struct Status {
    std::string name;
    std::string figures;
};

// A count of bytes in binary units, as the demo server's `bulk` counts its
// MiB: "999 B", "1.5 KiB", "12.3 MiB".
std::string amount_of(std::uint64_t bytes);

// "NAME: 12.3 MiB, 4.5 MiB/s": what a reply into a file has brought so far.
// The name is shown with its control characters as escapes.
Status file_status(const std::string& name, std::uint64_t bytes, double seconds);
// While the rest of a reply is read after a Ctrl-C, without being shown.
Status skipping_status(std::uint64_t skipped);

// `status` in at most `width` cells, never cut inside a character: whole
// where it fits, else with the middle of the name left out ("...") so that
// the figures stay, else the figures alone, cut at the end.
std::string fitted(const Status& status, std::size_t width);

// A download tool's status line at a terminal: drawn once the quiet start
// is over, redrawn at most five times a second, on one row that fits the
// terminal's width as it is at each draw, and erased before anything else
// is shown, so that the screen ends as it would without it. Nothing is
// drawn while the client is in the background.
class StatusLine {
public:
    using Clock = std::chrono::steady_clock;
    // The terminal, as the line asks it at each draw.
    struct Terminal {
        std::function<int()> columns;
        std::function<bool()> in_foreground;
        // Whether it takes VT sequences: the line then leaves the cursor at
        // its start and is erased with all below it, so that the rows a
        // terminal that rewraps at a resize (VTE, tmux) has made of it go
        // too. Else (the Windows console) blanks are written over it.
        bool erases_below = false;
        // Told when the line comes to stand and when it goes (while it
        // stands, the terminal echoes no key onto it); may be empty.
        std::function<void(bool stands)> standing;
        // Whether something else took the line off the screen since it was
        // drawn (a signal, see status_line_posix.h): it is then drawn anew
        // at once. May be empty.
        std::function<bool()> taken_off;
        // The console's terminal (see os/console.h).
        static Terminal console();
    };
    // What to show, made only when a draw is due, from the seconds since
    // the start.
    using Text = std::function<Status(double seconds)>;

    StatusLine(std::ostream& console, Terminal terminal, Clock::duration quiet,
               Clock::time_point start = Clock::now());
    void update(const Text& text, Clock::time_point now = Clock::now());
    // Draws the line again, with the text it had, when something else took
    // it off the screen since (a stop, and fg): it comes back at once.
    void redraw_if_taken_off(Clock::time_point now = Clock::now());
    void erase();

private:
    // One row only, one cell short of the edge: a line that wrapped could
    // not be taken back with "\r".
    std::size_t row_width() const;
    // Whether it stood and was taken off the screen since.
    bool was_taken_off();
    void draw(std::string shown);

    std::ostream& console_;
    Terminal terminal_;
    Clock::duration quiet_;
    Clock::time_point start_;
    Clock::time_point drawn_at_;
    std::size_t drawn_cells_ = 0;  // the widest drawn since the last erase; 0: nothing stands
    Text text_;                    // what was shown last
};

}  // namespace terminal
