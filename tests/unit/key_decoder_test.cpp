#include "client/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string decoded(const std::string& typed) {
    client::KeyDecoder decoder;
    std::string out;
    for (char byte : typed)
        decoder.feed(static_cast<unsigned char>(byte), out);
    return out;
}

TEST(KeyDecoder, KeysArriveInTheFormTheEditorBinds) {
    using client::form_of;
    using client::Key;
    const struct {
        const char* label;
        std::string typed;
        std::string given;
    } cases[] = {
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
        {"Alt and a letter goes to the editor",
         "\x1b"
         "b",
         "\x1b"
         "b"},
        {"Shift-Up is dropped", "a\x1b[1;2Ab", "ab"},
        {"F5 is dropped", "a\x1b[15~b", "ab"},
        {"F1 is dropped", "a\x1bOPb", "ab"},
        {"paste marks are dropped", "\x1b[200~pasted\x1b[201~", "pasted"},
        {"Alt with a UTF-8 character keeps the character", "\x1b\xc3\xa9", "\xc3\xa9"},
        {"a broken sequence drops, the next byte stays", "\x1b[1\r", "\r"},
        {"a runaway sequence is dropped whole", "\x1b[" + std::string(40, '1') + "~y", "y"},
        {"a Ctrl-X typed is dropped: it begins the keys' forms", "a\x18[Ab", "a[Ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decoded(c.typed), c.given) << c.label;
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsIsWholeOnceComplete) {
    client::KeyDecoder decoder;
    std::string out;
    for (char byte : std::string("\x1b[1;5"))
        decoder.feed(static_cast<unsigned char>(byte), out);
    EXPECT_EQ(out, "") << "nothing is given while the sequence is incomplete";
    decoder.feed('D', out);
    EXPECT_EQ(out, client::form_of(client::Key::word_left));
}

}  // namespace
