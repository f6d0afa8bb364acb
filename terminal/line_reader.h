#pragma once

#include "net/socket_platform.h"

#include <functional>
#include <string>
#include <string_view>

namespace terminal {

// Where the user's lines come from. The prompt is shown by the reader, so
// that a line editor can own it and redraw it.
class LineReader {
public:
    enum class Outcome {
        line,     // a line was read
        ended,    // the input has ended, or the console can no longer be written
        watched,  // what was watched has ended (see Watch)
    };

    // The connection, watched while a person types a line: a server that
    // goes away is told at once, not at the next command.
    struct Watch {
        net::socket_handle socket = net::invalid_socket;  // none: nothing watched
        // Asked when the socket can be read: whether the connection has
        // ended (read() then returns watched). False when bytes came: they
        // stay for the next reply, and the socket is watched no more while
        // this line is typed, so that the wait never spins.
        std::function<bool()> ended;
    };

    virtual ~LineReader() = default;
    // Shows `prompt`, then reads one line without its line end (a newline,
    // or a carriage return and a newline); false at the end of input, or
    // when the console can no longer be written.
    virtual bool read_line(std::string_view prompt, std::string& line) = 0;
    // The same, watching `watch` while the line is typed where the reader
    // can (the line editor); others read as read_line() does.
    virtual Outcome read(std::string_view prompt, std::string& line, const Watch& watch) {
        (void)watch;
        return read_line(prompt, line) ? Outcome::line : Outcome::ended;
    }
};

}  // namespace terminal
