#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace terminal {

// The user's character encoding, as the terminal speaks it: the locale's
// (LC_ALL, LC_CTYPE, LANG), taken as UTF-8 where it is C or POSIX or is not
// installed, as an unset or missing locale mostly means no one chose one,
// and terminals send UTF-8. Only the terminal's text is read so: commands,
// replies and file names stay bytes.

// While it lives, this thread reads and writes characters in that encoding.
class UserEncodingScope {
public:
    UserEncodingScope();

private:
    struct GiveBack {
        void operator()(void* previous) const;
    };
    std::unique_ptr<void, GiveBack> previous_;  // the thread's own locale
};

// Reads text one character at a time in that encoding.
class CharacterReader {
public:
    struct Character {
        std::string_view bytes;  // one byte for a byte that is no character
        bool valid;              // false for a byte that is no character
        bool control;            // a control character
        int cells;               // what it takes at the terminal (1 where unknown)
    };

    explicit CharacterReader(std::string_view text) : rest_(text) {}

    // The next character; false at the end of the text.
    bool next(Character& character);

private:
    UserEncodingScope encoding_;
    std::string_view rest_;
};

}  // namespace terminal
