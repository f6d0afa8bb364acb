#pragma once

#include <string>
#include <string_view>

namespace terminal {

// The keys the line editors bind, as both describe them: the terminal's
// escape sequences and the Windows console's key events alike.
enum class Key {
    up,
    down,
    right,
    left,
    home,
    end,
    delete_forward,
    word_left,            // Ctrl-Left, Alt-Left, Alt-B
    word_right,           // Ctrl-Right, Alt-Right, Alt-F
    delete_word_forward,  // Alt-D
    delete_word_back,     // Alt-Backspace, Ctrl-W
    delete_to_start,      // Ctrl-U
    delete_to_end,        // Ctrl-K
    search_older,         // Ctrl-R
    backspace,
    enter,
    cancel,  // Ctrl-G
    escape,  // stays last: key_of_form() reads the forms up to it
};

// The key a control character typed is (Ctrl-U, Backspace, Enter...);
// false for one that names none of them.
bool control_key(char32_t character, Key& key);
// The key that Alt and `character` is (Alt-B, Alt-F, Alt-D); false for any
// other character.
bool alt_key(char32_t character, Key& key);

// The one form the decoder gives `key` in, whichever of its sequences the
// terminal sent: Ctrl-X and a letter. Not an escape: where the editor reads
// a key inside a command of its own (the history search), an escape ends
// that command and the rest of the sequence would be typed text, while any
// other control character ends it and is then read as the key it begins.
std::string form_of(Key key);
// The key whose form `form` is; false for any other text.
bool key_of_form(std::u32string_view form, Key& key);
// Whether `character` begins a form: a second character follows it.
bool begins_form(char32_t character);
// A form that no key has, for the editor to push back to itself.
std::string spare_form();

// Turns the bytes typed at a terminal into what the line editor is given:
// characters as they are (control characters too), a known key's escape
// sequence in its one form (Alt-B, Alt-F, Alt-D and Alt-Backspace among
// them), and nothing at all for a sequence the editor does not know, so
// that no key ever puts escape bytes into a command. An escape followed by
// another plain character (Alt and that character) is passed on for the
// editor's own bindings. A Ctrl-X typed is dropped: it begins the keys'
// own forms.
class KeyDecoder {
public:
    // Takes one byte and appends to `out` whatever is now complete.
    void feed(unsigned char byte, std::string& out);
    // Forgets a sequence begun: what was typed before a Ctrl-C is dropped.
    void reset();

private:
    void finish_sequence(std::string& out);

    std::string sequence_;   // an escape sequence begun, not yet complete
    bool overlong_ = false;  // longer than any key: only its end is awaited
};

}  // namespace terminal
