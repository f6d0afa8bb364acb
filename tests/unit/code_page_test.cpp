// Text in the Windows code pages the console types in (Windows only).
#include "terminal/code_page_windows.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using terminal::decoded;
using terminal::encoded;

// The same character takes a different form in each code page: U+00E9 is two bytes in UTF-8 but
// the single byte e9 in 1252 and 82 in 437.
TEST(CodePage, CharactersComeAndGoInEachCodePage) {
    EXPECT_EQ(encoded(U"caf\u00e9", CP_UTF8), "caf\xc3\xa9");
    EXPECT_EQ(encoded(U"caf\u00e9", 1252), "caf\xe9");
    EXPECT_EQ(encoded(U"caf\u00e9", 437), "caf\x82");
    EXPECT_EQ(encoded(U"\U0001F600", CP_UTF8), "\xf0\x9f\x98\x80");
    EXPECT_TRUE(decoded("caf\xe9", 1252) == U"caf\u00e9");
    EXPECT_TRUE(decoded("\xe6\x97\xa5", CP_UTF8) == U"\u65e5");
    EXPECT_TRUE(decoded("\x93\xfa", 932) == U"\u65e5") << "two bytes, one character";
}

TEST(CodePage, ACharacterWithoutAFormIsRefusedNotMadeAQuestionMark) {
    EXPECT_FALSE(encoded(U"a\u65e5", 1252).has_value());
    EXPECT_FALSE(encoded(U"\u0100", 437).has_value()) << "no best fit (A) either";
}

TEST(CodePage, BytesThatAreNoCharacterBecomeTheReplacement) {
    // The literal is split in two because a hex escape takes as many hex digits as follow: "\xffb"
    // would be one escape, not ff and then b.
    EXPECT_TRUE(decoded("a\xff"
                        "b",
                        CP_UTF8) == U"a\uFFFDb");
    EXPECT_TRUE(decoded("\xe6\x97", CP_UTF8) == U"\uFFFD\uFFFD") << "a character cut short";
    EXPECT_TRUE(decoded("\xc0\x80", CP_UTF8) == U"\uFFFD\uFFFD") << "an overlong form";
    std::size_t length = 0;
    // Even when no character comes back, the length is set, here to one of the three bytes.
    EXPECT_FALSE(terminal::first_character("\xed\xa0\x80", CP_UTF8, length).has_value())
        << "a surrogate's own form";
    EXPECT_EQ(length, 1u);
}

TEST(CodePage, ACharacterPastTheFirstPlaneIsAPairOfUtf16) {
    // 1F600 less 10000 is F600; its upper ten bits, 3d, added to d800 give d83d, and its lower
    // ten, 200, added to dc00 give de00.
    EXPECT_TRUE(terminal::to_utf16(U"a\U0001F600") == L"a\xd83d\xde00");
}

}  // namespace
