#pragma once

#include <string>
#include <string_view>

namespace client {

// The keys the line editor binds, each in the one form the decoder gives
// it: a terminal may send any of several sequences for the same key.
namespace keys {
constexpr std::string_view up = "\x1b[A";
constexpr std::string_view down = "\x1b[B";
constexpr std::string_view right = "\x1b[C";
constexpr std::string_view left = "\x1b[D";
constexpr std::string_view home = "\x1b[H";
constexpr std::string_view end = "\x1b[F";
constexpr std::string_view delete_forward = "\x1b[3~";
constexpr std::string_view word_left = "\x1b[1;5D";
constexpr std::string_view word_right = "\x1b[1;5C";
// No key sends it: the editor's own order to draw the line again.
constexpr std::string_view redisplay = "\x1b[99~";
}  // namespace keys

// Turns the bytes typed at a terminal into what the line editor is given:
// characters as they are, a known key's escape sequence in its one form,
// and nothing at all for a sequence the editor does not know, so that no
// key ever puts escape bytes into a command. An escape followed by a plain
// character (Alt and that character) is passed on for the editor's own
// bindings.
class KeyDecoder {
public:
    // Takes one byte and appends to `out` whatever is now complete.
    void feed(unsigned char byte, std::string& out);

private:
    void finish_sequence(std::string& out);

    std::string sequence_;   // an escape sequence begun, not yet complete
    bool overlong_ = false;  // longer than any key: only its end is awaited
};

// The form the editor binds for a complete escape sequence; empty for one
// it does not know.
std::string_view canonical_key(std::string_view sequence);

}  // namespace client
