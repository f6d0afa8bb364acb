#include "terminal/key_decoder.h"

#include <utility>

namespace terminal {
namespace {

constexpr unsigned char escape = 0x1b;
// What each key's one form begins with (Ctrl-X).
constexpr char key_lead_in = '\x18';
// Longer than any key a terminal sends: a runaway sequence is dropped.
constexpr std::size_t longest_sequence = 16;

// Parameter and intermediate bytes of a control sequence, and its final byte.
bool is_sequence_middle(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x3f;
}
bool is_sequence_final(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7e;
}

// Complete as it stands: ESC [ ... final, ESC O x, ESC x, or ESC ESC and
// one of those.
bool complete(std::string_view s) {
    if (s.size() >= 2 && static_cast<unsigned char>(s[1]) == escape)
        return s.size() > 2 && complete(s.substr(1));
    if (s.size() < 2)
        return false;
    if (s[1] == '[')
        return s.size() > 2 && is_sequence_final(static_cast<unsigned char>(s.back()));
    if (s[1] == 'O')
        return s.size() == 3;
    return true;
}

// A byte that cannot continue the sequence begun.
bool breaks(std::string_view s, unsigned char byte) {
    std::size_t start = s.size() >= 2 && static_cast<unsigned char>(s[1]) == escape ? 1 : 0;
    std::string_view own = s.substr(start);
    if (own.size() == 1)
        return start == 1 && byte != '[' && byte != 'O';  // Alt is only given to arrows
    if (own[1] == '[')
        return !is_sequence_middle(byte) && !is_sequence_final(byte);
    return byte < 0x20 || byte > 0x7e;  // after ESC O
}

const std::pair<std::string_view, Key> known_keys[] = {
    {"\x1b[A", Key::up},
    {"\x1bOA", Key::up},
    {"\x1b[B", Key::down},
    {"\x1bOB", Key::down},
    {"\x1b[C", Key::right},
    {"\x1bOC", Key::right},
    {"\x1b[D", Key::left},
    {"\x1bOD", Key::left},
    {"\x1b[H", Key::home},
    {"\x1bOH", Key::home},
    {"\x1b[1~", Key::home},
    {"\x1b[7~", Key::home},
    {"\x1b[F", Key::end},
    {"\x1bOF", Key::end},
    {"\x1b[4~", Key::end},
    {"\x1b[8~", Key::end},
    {"\x1b[3~", Key::delete_forward},
    {"\x1b[1;5D", Key::word_left},   // Ctrl-Left
    {"\x1b[1;3D", Key::word_left},   // Alt-Left
    {"\x1b[5D", Key::word_left},     // Ctrl-Left, older terminals
    {"\x1bOd", Key::word_left},      // Ctrl-Left, rxvt
    {"\x1b\x1b[D", Key::word_left},  // Alt-Left, as Escape then Left
    {"\x1b[1;5C", Key::word_right},
    {"\x1b[1;3C", Key::word_right},
    {"\x1b[5C", Key::word_right},
    {"\x1bOc", Key::word_right},
    {"\x1b\x1b[C", Key::word_right},
    {"\x1b\x7f", Key::delete_word_back},  // Alt-Backspace
    {"\x1b\b", Key::delete_word_back},    // the same where Backspace is Ctrl-H
};

// Alt and a letter, as the shells' consoles have them.
const std::pair<char32_t, Key> alt_keys[] = {
    {U'b', Key::word_left},  {U'B', Key::word_left},           {U'f', Key::word_right},
    {U'F', Key::word_right}, {U'd', Key::delete_word_forward}, {U'D', Key::delete_word_forward},
};

const std::pair<char32_t, Key> control_keys[] = {
    {U'\x15', Key::delete_to_start},
    {U'\x0b', Key::delete_to_end},
    {U'\x17', Key::delete_word_back},
    {U'\x12', Key::search_older},
    {U'\x7f', Key::backspace},
    {U'\b', Key::backspace},
    {U'\r', Key::enter},
    {U'\n', Key::enter},
    {U'\a', Key::cancel},
    {U'\x1b', Key::escape},
};

// The form the editor binds for a complete escape sequence; empty for one
// it does not know.
std::string canonical_key(std::string_view sequence) {
    for (const auto& [sent, key] : known_keys)
        if (sequence == sent)
            return form_of(key);
    Key alt;
    if (sequence.size() == 2 && alt_key(static_cast<unsigned char>(sequence[1]), alt))
        return form_of(alt);
    // Alt and a plain character: the editor's own bindings decide.
    if (sequence.size() == 2 && sequence[1] != '[' && sequence[1] != 'O' &&
        static_cast<unsigned char>(sequence[1]) != escape)
        return std::string(sequence);
    return {};
}

}  // namespace

bool alt_key(char32_t character, Key& key) {
    for (const auto& [letter, named] : alt_keys)
        if (character == letter) {
            key = named;
            return true;
        }
    return false;
}

bool control_key(char32_t character, Key& key) {
    for (const auto& [control, named] : control_keys)
        if (character == control) {
            key = named;
            return true;
        }
    return false;
}

std::string form_of(Key key) {
    return {key_lead_in, static_cast<char>('a' + static_cast<int>(key))};
}

bool begins_form(char32_t character) {
    return character == static_cast<char32_t>(key_lead_in);
}

std::string spare_form() {
    return {key_lead_in, '~'};
}

bool key_of_form(std::u32string_view form, Key& key) {
    constexpr char32_t last = U'a' + static_cast<char32_t>(Key::escape);
    if (form.size() != 2 || form[0] != static_cast<char32_t>(key_lead_in) || form[1] < U'a' ||
        form[1] > last)
        return false;
    key = static_cast<Key>(form[1] - U'a');
    return true;
}

void KeyDecoder::finish_sequence(std::string& out) {
    if (!overlong_)
        out += canonical_key(sequence_);
    reset();
}

void KeyDecoder::reset() {
    sequence_.clear();
    overlong_ = false;
}

void KeyDecoder::feed(unsigned char byte, std::string& out) {
    if (sequence_.empty()) {
        if (byte == escape)
            sequence_ += static_cast<char>(byte);
        else if (byte != static_cast<unsigned char>(key_lead_in))
            out += static_cast<char>(byte);
        return;
    }
    // Alt with a character beyond ASCII: the character alone.
    if (sequence_.size() == 1 && byte >= 0x80) {
        sequence_.clear();
        out += static_cast<char>(byte);
        return;
    }
    if (sequence_.size() > 1 && breaks(sequence_, byte)) {
        // The sequence is dropped; the byte starts afresh.
        reset();
        feed(byte, out);
        return;
    }
    if (sequence_.size() < longest_sequence)
        sequence_ += static_cast<char>(byte);
    else
        overlong_ = true;  // read on to its end, then dropped
    if (overlong_ ? is_sequence_final(byte) : complete(sequence_))
        finish_sequence(out);
}

}  // namespace terminal
