/*
 * Collects an escape sequence byte by byte and turns it into at most one key once its last byte is
 * in. The state is the bytes held so far, which are either none or begin with ESC, and a flag for
 * a sequence that has outgrown its limit. Bytes outside a sequence are passed on at once. A byte
 * that cannot continue the sequence clears the state and is fed again as a fresh one, so it is not
 * lost.
 */
#include "terminal/key_decoder.h"

#include <optional>
#include <string_view>

namespace terminal {
namespace {

using Name = Key::Name;

constexpr unsigned char escape = 0x1b;
// Longer than any key a terminal sends: a runaway sequence is dropped.
constexpr std::size_t longest_sequence = 16;

bool is_parameter(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x3f;  // parameters and intermediates
}
// This range and the parameters' do not overlap; a byte in neither breaks a sequence off.
bool is_final(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7e;
}

std::optional<Name> cursor_key(char final) {
    switch (final) {
        case 'A':
            return Name::up;
        case 'B':
            return Name::down;
        case 'C':
            return Name::right;
        case 'D':
            return Name::left;
        case 'H':
            return Name::home;
        case 'F':
            return Name::end;
        default:
            return std::nullopt;
    }
}

std::optional<Name> tilde_key(int number) {
    switch (number) {
        case 1:
        case 7:
            return Name::home;
        case 4:
        case 8:
            return Name::end;
        case 3:
            return Name::delete_forward;
        default:
            return std::nullopt;
    }
}

// "N" or "N;M" as numbers; false for anything else.
bool numbers(std::string_view text, int& first, int& second) {
    // The defaults stand for what is left out: "" gives 0 and 1, "5" gives 5 and 1, "1;5" gives 1
    // and 5.
    first = 0;
    second = 1;
    int* at = &first;
    bool digits = false;
    for (char c : text) {
        // The bound keeps a number at 9999 or less, so the int cannot overflow however many digits
        // come.
        if (c >= '0' && c <= '9' && *at < 1000) {
            *at = *at * 10 + (c - '0');
            digits = true;
        } else if (c == ';' && at == &first) {
            at = &second;
            *at = 0;
        } else {
            return false;
        }
    }
    return digits || text.empty();
}

// The key of a modifier parameter (xterm's: 1 + Shift 1, Alt 2, Ctrl 4);
// none with Shift or Meta, which nothing binds.
std::optional<Key> modified(Name name, int modifier) {
    // Modifier 5 gives bits 4, Ctrl; 3 gives 2, Alt; 7 gives 6, both. Modifier 2 leaves the Shift
    // bit outside the mask, and 0 goes negative: neither is a key.
    const int bits = modifier - 1;
    if (bits < 0 || (bits & ~6) != 0)
        return std::nullopt;
    return Key::named(name, (bits & 4) != 0, (bits & 2) != 0);
}

// ESC [ PARAMETERS FINAL
std::optional<Key> control_sequence(std::string_view parameters, char final) {
    int first = 0, second = 1;
    if (!numbers(parameters, first, second))
        return std::nullopt;
    if (const std::optional<Name> name = cursor_key(final)) {
        // "ESC [ 5 D" is Ctrl-Left on older terminals; "ESC [ 1 ; 5 D" elsewhere.
        if (parameters.find(';') == std::string_view::npos)
            return first <= 1 ? Key::named(*name) : modified(*name, first);
        return first == 1 ? modified(*name, second) : std::nullopt;
    }
    // "3~" has the default modifier 1 and so is plain Delete; "3;5~" is Ctrl-Delete.
    if (final == '~')
        if (const std::optional<Name> name = tilde_key(first))
            return modified(*name, second);
    return std::nullopt;
}

// ESC O FINAL, with rxvt's Ctrl-Left and Ctrl-Right.
std::optional<Key> single_shift(char final) {
    if (final == 'd')
        return Key::named(Name::left, true);
    if (final == 'c')
        return Key::named(Name::right, true);
    if (const std::optional<Name> name = cursor_key(final))
        return Key::named(*name);
    return std::nullopt;
}

}  // namespace

void KeyDecoder::reset() {
    sequence_.clear();
    overlong_ = false;
}

void KeyDecoder::finish_sequence(std::vector<TypedInput>& out) {
    // A second ESC in front means that Alt was held: ESC ESC [ D is Alt-Left. The view then skips
    // the first ESC, so both forms are read with the same indexes.
    const bool alt = sequence_.size() > 2 && static_cast<unsigned char>(sequence_[1]) == escape;
    const std::string_view own = std::string_view(sequence_).substr(alt ? 1 : 0);
    std::optional<Key> key;
    // An overlong sequence was not stored to its end, so its last stored byte is not the final
    // one. Otherwise "ESC [ 1 ; 5 D" is 6 bytes, and the 3 from index 2 are its parameters.
    if (!overlong_)
        key = own[1] == 'O' ? single_shift(own[2])
                            : control_sequence(own.substr(2, own.size() - 3), own.back());
    if (key) {
        key->alt = key->alt || alt;
        out.push_back(TypedInput::of(*key));
    }
    // Comes last, since the view above points into the string that this clears.
    reset();
}

void KeyDecoder::feed(unsigned char byte, std::vector<TypedInput>& out) {
    if (sequence_.empty()) {
        if (byte == escape)
            sequence_ += static_cast<char>(byte);
        else if (byte < 0x20 || byte == 0x7f)
            out.push_back(TypedInput::of(control_character_key(byte)));
        else
            out.push_back(TypedInput::text(byte));
        return;
    }
    const bool alt = sequence_.size() == 2 && static_cast<unsigned char>(sequence_[1]) == escape;
    const bool lone = sequence_.size() == 1 || alt;  // ESC, or ESC ESC
    if (lone) {
        // These two are taken as the start of a sequence, so Alt-[ and Alt-O come out only from
        // time_out().
        if (byte == '[' || byte == 'O') {
            sequence_ += static_cast<char>(byte);
        } else if (byte == escape && !alt) {
            sequence_ += static_cast<char>(byte);  // Alt and a key's sequence, maybe
        } else if (alt) {
            // The first Esc was alone; the second begins afresh.
            out.push_back(TypedInput::of(Key::named(Name::escape)));
            // One ESC stays, so ESC ESC x gives Esc and then Alt-x; a third ESC makes a pair
            // again.
            sequence_.erase(0, 1);
            feed(byte, out);
        } else {
            // Must come before the nested feed() below, which would otherwise take the byte as
            // part of this sequence.
            reset();
            if (byte == 0x7f || byte == 0x08)
                out.push_back(TypedInput::of(Key::named(Name::backspace, false, true)));
            else if (byte >= 0x20 && byte < 0x7f)
                out.push_back(TypedInput::of(Key::with_alt(byte)));
            else if (byte >= 0x80)
                out.push_back(
                    TypedInput::text(byte));  // Alt and a character beyond ASCII: the character
            else {
                out.push_back(TypedInput::of(Key::named(Name::escape)));  // Esc, then the key
                feed(byte, out);
            }
        }
        return;
    }
    // The index of the ESC that belongs to the sequence itself. A bare ESC ESC was dealt with
    // above, so the byte after it is there to read.
    const std::size_t start = static_cast<unsigned char>(sequence_[1]) == escape ? 1 : 0;
    const bool in_single_shift = sequence_[start + 1] == 'O';
    // After ESC O just one final byte may come; after ESC [ parameters may come first. An ESC in
    // the middle of a sequence thus begins a new one.
    if (in_single_shift ? !is_final(byte) : !is_parameter(byte) && !is_final(byte)) {
        // The sequence is dropped; the byte starts afresh.
        reset();
        feed(byte, out);
        return;
    }
    if (sequence_.size() < longest_sequence)
        sequence_ += static_cast<char>(byte);
    else
        overlong_ = true;  // read on to its end, then dropped
    if (in_single_shift || is_final(byte))
        finish_sequence(out);
}

void KeyDecoder::time_out(std::vector<TypedInput>& out) {
    // A copy, because the view below is still read after reset() has cleared the member.
    const std::string sequence = sequence_;
    const bool alt_prefix =
        sequence.size() >= 2 && static_cast<unsigned char>(sequence[1]) == escape;
    const std::string_view own = std::string_view(sequence).substr(alt_prefix ? 1 : 0);
    reset();
    // ESC ESC gives Esc twice, and ESC ESC [ gives Esc and then Alt-[. An unfinished "ESC [ 1"
    // gives nothing.
    if (alt_prefix)
        out.push_back(TypedInput::of(Key::named(Name::escape)));
    if (own.size() == 1)
        out.push_back(TypedInput::of(Key::named(Name::escape)));
    else if (own.size() == 2)
        out.push_back(TypedInput::of(Key::with_alt(static_cast<unsigned char>(own[1]))));
}

}  // namespace terminal
