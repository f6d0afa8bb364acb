// What the line editor needs of the console it runs at. Each platform
// has one: on POSIX the terminal's bytes, decoded into keys, and the line
// drawn with VT sequences (editor_console_posix.cpp); at the Windows
// console its input events and its own calls (editor_console_windows.cpp).
// The editor itself (line_editor.h) is the same everywhere.
#pragma once

#include "net/socket_platform.h"
#include "terminal/keys.h"
#include "terminal/line_layout.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

class EditorConsole {
public:
    struct Event {
        enum class Kind {
            key,
            resized,    // the window's size changed: where the prompt begins is known anew
            resumed,    // the client goes on after a stop: the line is to be drawn anew
            interrupt,  // Ctrl-C
            ended,      // the input has ended (the terminal hung up)
            failed,     // the console can no longer be read
            watched,    // the handle the caller watches can be read (see next())
        };
        Kind kind = Kind::key;
        Key key;
    };

    virtual ~EditorConsole() = default;

    virtual Platform platform() const = 0;

    // The console in the editor's mode while a line is edited, and given
    // back in the user's; false when it cannot be had.
    virtual bool take() = 0;
    virtual void give_back() = 0;

    // A line begins where the cursor stands, the first `shown_cells` cells
    // of its prompt already shown before it.
    virtual void begin_line(std::size_t shown_cells) = 0;
    // A line begins at the start of the row where the cursor stands (after
    // a list, or Ctrl-C).
    virtual void begin_row() = 0;
    // Whether what was written since the last newline left the cursor past
    // its row's start (a reply's text that did not end its row).
    virtual bool row_open() = 0;
    // The column where the line's prompt begins, and the console's size.
    virtual std::size_t start_column() = 0;
    virtual std::size_t columns() = 0;
    virtual std::size_t rows() = 0;
    virtual CellWidth cell_width() const = 0;

    // Draws `frame` over what is drawn.
    virtual void draw(const Frame& frame) = 0;
    // The cursor to the end of what is drawn, `after` written there, and
    // with `new_row` a row of its own below it.
    virtual void finish(std::u32string_view after, bool new_row) = 0;
    // Text in the console's encoding, from where the cursor stands (a row
    // of its own: after finish()).
    virtual void write(std::string_view text) = 0;
    virtual void beep() = 0;
    // The screen cleared; the line begins at its top left corner.
    virtual void clear_screen() = 0;

    // The next event: a key, or what else has come; also when `watched`
    // can be read, unless it is net::invalid_socket.
    virtual Event next(net::socket_handle watched) = 0;
    // Whether the next key can be read at once (typed ahead, or pasted):
    // the line is drawn once all of them are in.
    virtual bool keys_waiting() = 0;

    // Text as characters, and back: a byte that is no character of the
    // console's encoding is kept as itself (raw_bytes.h); none where a
    // character has no form in it.
    virtual std::u32string decode(std::string_view bytes) const = 0;
    virtual std::optional<std::string> encode(std::u32string_view text) const = 0;

    // Runs `write`, which writes the history file, where nothing may end
    // the client half way (the Windows console's control events).
    virtual void writing_history(const std::function<void()>& write) { write(); }
};

}  // namespace terminal
