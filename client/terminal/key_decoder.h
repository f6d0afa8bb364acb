#pragma once

#include <string>
#include <string_view>

namespace client {

// The keys the line editor binds.
enum class Key { up, down, right, left, home, end, delete_forward, word_left, word_right };

// The one form the decoder gives `key` in, whichever of its sequences the
// terminal sent: Ctrl-X and a letter. Not an escape: where the editor reads
// a key inside a command of its own (the history search), an escape ends
// that command and the rest of the sequence would be typed text, while any
// other control character ends it and is then read as the key it begins.
std::string form_of(Key key);

// Turns the bytes typed at a terminal into what the line editor is given:
// characters as they are, a known key's escape sequence in its one form,
// and nothing at all for a sequence the editor does not know, so that no
// key ever puts escape bytes into a command. An escape followed by a plain
// character (Alt and that character) is passed on for the editor's own
// bindings. A Ctrl-X typed is dropped: it begins the keys' own forms.
class KeyDecoder {
public:
    // Takes one byte and appends to `out` whatever is now complete.
    void feed(unsigned char byte, std::string& out);

private:
    void finish_sequence(std::string& out);

    std::string sequence_;   // an escape sequence begun, not yet complete
    bool overlong_ = false;  // longer than any key: only its end is awaited
};

}  // namespace client
