// The bytes a terminal sends for each key, as the keys the editor reads.
#include "terminal/key_decoder.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using terminal::Key;
using terminal::KeyDecoder;
using terminal::TypedInput;
using Name = Key::Name;

// What the decoder gives, written out: text as it is, each key in braces.
std::string shown(const std::vector<TypedInput>& inputs) {
    // Text and keys share one string, so a typed brace would look like the start of a key; no row
    // types one.
    std::string text;
    for (const TypedInput& input : inputs) {
        if (input.is_text) {
            text += static_cast<char>(input.byte);
            continue;
        }
        const Key& key = input.key;
        text += '{';
        // Ctrl is written before Alt, whichever came first in the bytes, so expected strings must
        // use that order.
        text += key.ctrl ? "C-" : "";
        text += key.alt ? "M-" : "";
        // Indexed by the numeric value of the key's name, so the words must keep the order of the
        // enum, and a name added there needs its word here at the same position.
        static const char* const names[] = {"",    "up",     "down",      "right", "left",  "home",
                                            "end", "delete", "backspace", "tab",   "enter", "esc"};
        // The character is narrowed to one byte, which is enough for the ASCII keys the rows
        // expect, such as {M-b}.
        if (key.name == Name::character)
            text += static_cast<char>(key.character);
        else
            text += names[static_cast<int>(key.name)];
        text += '}';
    }
    return text;
}

// Each call has a decoder of its own, so no half-read sequence leaks from one row into the next.
// Bytes still held back at the end don't show in the result unless the time-out releases them.
std::string decoded(const std::string& typed, bool then_time_out = false) {
    KeyDecoder decoder;
    std::vector<TypedInput> out;
    // Plain char may be signed, so the cast keeps bytes such as 0xc3 from arriving as negative
    // values.
    for (char byte : typed)
        decoder.feed(static_cast<unsigned char>(byte), out);
    if (then_time_out)
        decoder.time_out(out);
    return shown(out);
}

// Both strings are built from literals, which end at the first zero byte, so a row written this
// way cannot hold one.
struct Case {
    const char* label;
    std::string typed;
    std::string given;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

// In the arrow rows the number after the semicolon tells the modifier: 5 is Ctrl, 3 is Alt, and 2
// is Shift, which drops the key. A hex escape in a literal takes in every hex digit that follows,
// so an Esc before a "b" is written in octal or in a separate literal.
const Case cases[] = {
    {"plain text", "help > out.txt", "help > out.txt"},
    {"UTF-8 passes untouched", "caf\xc3\xa9", "caf\xc3\xa9"},
    {"control keys", "\x01\x05\x15\x17\x12\x04\x18\x1f",
     "{C-a}{C-e}{C-u}{C-w}{C-r}{C-d}{C-x}{C-_}"},
    {"Tab, Enter and Backspace", "\t\r\n\x7f\b", "{tab}{enter}{enter}{backspace}{backspace}"},
    {"arrow", "\x1b[D", "{left}"},
    {"arrow, application mode", "\x1bOA", "{up}"},
    {"Home, three forms", "\x1b[H\x1bOH\x1b[1~", "{home}{home}{home}"},
    {"End, three forms", "\x1b[F\x1bOF\x1b[4~", "{end}{end}{end}"},
    {"Delete", "\x1b[3~", "{delete}"},
    {"Ctrl-Left in a word", "one\x1b[1;5DX", "one{C-left}X"},
    {"Alt-Left", "\x1b[1;3D", "{M-left}"},
    {"Alt-Left as Escape, Left", "\x1b\x1b[D", "{M-left}"},
    {"Ctrl-Right, older terminals", "\x1b[5C", "{C-right}"},
    {"Ctrl-Left, rxvt", "\x1bOd", "{C-left}"},
    {"Ctrl-Delete", "\x1b[3;5~", "{C-delete}"},
    {"Alt and a letter, either case", "\033b\033B\033d", "{M-b}{M-B}{M-d}"},
    {"Alt-Backspace, either Backspace", "\x1b\x7f\x1b\b", "{M-backspace}{M-backspace}"},
    {"Esc then Enter is Esc, then Enter", "\x1b\r", "{esc}{enter}"},
    {"Esc then Ctrl-R", "\x1b\x12", "{esc}{C-r}"},
    {"Esc twice then a letter",
     "\x1b\x1b"
     "b",
     "{esc}{M-b}"},
    {"Shift-Up is dropped", "a\x1b[1;2Ab", "ab"},
    {"F5 is dropped", "a\x1b[15~b", "ab"},
    {"F1 is dropped", "a\x1bOPb", "ab"},
    {"paste marks are dropped", "\x1b[200~pasted\x1b[201~", "pasted"},
    {"a cursor position report is no key", "a\x1b[12;40Rb", "ab"},
    {"Alt with a UTF-8 character keeps the character", "\x1b\xc3\xa9", "\xc3\xa9"},
    {"a broken sequence drops, the next byte stays", "\x1b[1\r", "{enter}"},
    {"a runaway sequence is dropped whole", "\x1b[" + std::string(40, '1') + "~y", "y"},
};

class KeysTyped : public ::testing::TestWithParam<Case> {};

// No time-out is given here, so a row's last byte must complete its input. The rows that expect
// {esc} get it from the byte that follows.
TEST_P(KeysTyped, ArriveAsTheirKeys) {
    EXPECT_EQ(decoded(GetParam().typed), GetParam().given);
}

INSTANTIATE_TEST_SUITE_P(KeyDecoder, KeysTyped, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

// An Esc that nothing follows in time is Esc, not the start of Alt; a
// sequence cut short is dropped, with Esc before Esc kept.
TEST(KeyDecoder, AnEscAloneIsEscOnceTheWaitIsOver) {
    // The same single byte gives nothing until the time-out, as the next one could still make it
    // Alt or a sequence.
    EXPECT_EQ(decoded("\x1b", false), "");
    EXPECT_EQ(decoded("\x1b", true), "{esc}");
    EXPECT_EQ(decoded("\x1b\x1b", true), "{esc}{esc}");
    EXPECT_EQ(decoded("\x1b[1;", true), "");
    // With nothing after the bracket this can still be a key typed with Alt; in the check above,
    // the digits already made it a sequence, so it gives nothing.
    EXPECT_EQ(decoded("\x1b[", true), "{M-[}") << "Alt-[ typed";
}

// Feeds one decoder by hand, because the state between two reads is what is checked: Ctrl-Left is
// cut before its last byte.
TEST(KeyDecoder, ASequenceSplitAcrossReadsIsWholeOnceComplete) {
    KeyDecoder decoder;
    std::vector<TypedInput> out;
    for (char byte : std::string("\x1b[1;5"))
        decoder.feed(static_cast<unsigned char>(byte), out);
    EXPECT_TRUE(out.empty()) << "nothing is given while the sequence is incomplete";
    // This is how a caller can tell that bytes are held back; it must turn false again once the
    // sequence has given its key.
    EXPECT_TRUE(decoder.waiting());
    decoder.feed('D', out);
    EXPECT_EQ(shown(out), "{C-left}");
    EXPECT_FALSE(decoder.waiting());
}

TEST(KeyDecoder, AResetForgetsTheSequenceBegun) {
    KeyDecoder decoder;
    std::vector<TypedInput> out;
    decoder.feed(0x1b, out);
    decoder.reset();
    // Without the reset these two bytes would give {M-b}, as in the table's row for Alt and a
    // letter.
    decoder.feed('b', out);
    EXPECT_EQ(shown(out), "b") << "the escape before a reset does not make Alt-b";
}

}  // namespace
