#include "terminal/key_decoder.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using terminal::form_of;
using terminal::Key;

std::string decoded(const std::string& typed) {
    terminal::KeyDecoder decoder;
    std::string out;
    for (char byte : typed)
        decoder.feed(static_cast<unsigned char>(byte), out);
    return out;
}

struct Case {
    const char* label;
    std::string typed;
    std::string given;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

const Case cases[] = {
    {"plain text", "help > out.txt", "help > out.txt"},
    {"UTF-8 passes untouched", "caf\xc3\xa9 \xe6\x97\xa5", "caf\xc3\xa9 \xe6\x97\xa5"},
    {"control keys pass", "\x01\x05\x15\x17\x12\x04\t\r", "\x01\x05\x15\x17\x12\x04\t\r"},
    {"arrow", "\x1b[D", form_of(Key::left)},
    {"arrow, application mode", "\x1bOA", form_of(Key::up)},
    {"Home, three forms", "\x1b[H\x1bOH\x1b[1~",
     form_of(Key::home) + form_of(Key::home) + form_of(Key::home)},
    {"End, three forms", "\x1b[F\x1bOF\x1b[4~",
     form_of(Key::end) + form_of(Key::end) + form_of(Key::end)},
    {"Delete", "\x1b[3~", form_of(Key::delete_forward)},
    {"Ctrl-Left in a word", "one two\x1b[1;5DX", "one two" + form_of(Key::word_left) + "X"},
    {"Alt-Left", "\x1b[1;3D", form_of(Key::word_left)},
    {"Alt-Left as Escape, Left", "\x1b\x1b[D", form_of(Key::word_left)},
    {"Ctrl-Right", "\x1b[1;5C", form_of(Key::word_right)},
    {"Alt-B and Alt-b", "\033B\033b", form_of(Key::word_left) + form_of(Key::word_left)},
    {"Alt-F and Alt-f", "\033F\033f", form_of(Key::word_right) + form_of(Key::word_right)},
    {"Alt-D and Alt-d", "\033D\033d",
     form_of(Key::delete_word_forward) + form_of(Key::delete_word_forward)},
    {"Alt-Backspace, either Backspace", "\x1b\x7f\x1b\b",
     form_of(Key::delete_word_back) + form_of(Key::delete_word_back)},
    {"Alt and another letter goes to the editor", "\033x", "\033x"},
    {"Shift-Up is dropped", "a\x1b[1;2Ab", "ab"},
    {"F5 is dropped", "a\x1b[15~b", "ab"},
    {"F1 is dropped", "a\x1bOPb", "ab"},
    {"paste marks are dropped", "\x1b[200~pasted\x1b[201~", "pasted"},
    {"Alt with a UTF-8 character keeps the character", "\x1b\xc3\xa9", "\xc3\xa9"},
    {"a broken sequence drops, the next byte stays", "\x1b[1\r", "\r"},
    {"a runaway sequence is dropped whole", "\x1b[" + std::string(40, '1') + "~y", "y"},
    {"a Ctrl-X typed is dropped: it begins the keys' forms", "a\x18[Ab", "a[Ab"},
};

class KeysTyped : public ::testing::TestWithParam<Case> {};

TEST_P(KeysTyped, ArriveInTheFormTheEditorBinds) {
    EXPECT_EQ(decoded(GetParam().typed), GetParam().given);
}

INSTANTIATE_TEST_SUITE_P(KeyDecoder, KeysTyped, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

TEST(KeyDecoder, ASequenceSplitAcrossReadsIsWholeOnceComplete) {
    terminal::KeyDecoder decoder;
    std::string out;
    for (char byte : std::string("\x1b[1;5"))
        decoder.feed(static_cast<unsigned char>(byte), out);
    EXPECT_EQ(out, "") << "nothing is given while the sequence is incomplete";
    decoder.feed('D', out);
    EXPECT_EQ(out, form_of(Key::word_left));
}

TEST(KeyDecoder, AResetForgetsTheSequenceBegun) {
    terminal::KeyDecoder decoder;
    std::string out;
    decoder.feed(0x1b, out);
    decoder.reset();
    decoder.feed('b', out);
    EXPECT_EQ(out, "b") << "the escape before a reset does not make Alt-b";
}

// Each key's form is told back as that key, the last one too, and
// nothing else is taken for a form.
TEST(KeyDecoder, EveryFormIsToldBackAsItsKey) {
    for (int k = 0; k <= static_cast<int>(Key::escape); ++k) {
        const std::string form = form_of(static_cast<Key>(k));
        Key key = Key::up;
        EXPECT_TRUE(terminal::key_of_form(std::u32string(form.begin(), form.end()), key)) << k;
        EXPECT_EQ(static_cast<int>(key), k);
    }
    Key key;
    EXPECT_FALSE(terminal::key_of_form(U"\x18z", key));
    EXPECT_FALSE(terminal::key_of_form(U"ab", key));
}

}  // namespace
