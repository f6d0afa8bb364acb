/*
 * Pins down which texts the address parser takes, what it returns and which bytes it stores. A
 * table of cases runs through one parameterized test that fills the destination with a marker
 * first, so a refusal that still writes is caught. Separate tests cover byte order, a null
 * destination, and the wrapper that also takes an address family and reports through errno.
 */
#include "net/address.h"
#include "net/socket_platform.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>

namespace {

using Bytes = std::array<unsigned char, 4>;
// No accepted row expects these bytes, so any store shows in the comparison.
constexpr Bytes untouched{0xAA, 0xAA, 0xAA, 0xAA};

struct Case {
    const char* label;
    std::string text;
    int result;
    Bytes stored;  // memory order; `untouched` where nothing may be stored
};

// Results are 1 for accepted and 0 for refused. Only the last part may wrap: 4294967297 is 2^32 +
// 1 and becomes 1, while 256 stays 256 and is refused.
const Case cases[] = {
    {"the one name", "localhost", 1, {0x7F, 0, 0, 1}},
    {"loopback", "127.0.0.1", 1, {0x7F, 0, 0, 1}},
    {"all zero", "0.0.0.0", 1, {0, 0, 0, 0}},
    {"09 reads as nine", "09.0.0.1", 1, {9, 0, 0, 1}},
    {"white space ends it", "127.0.0.1 and more", 1, {0x7F, 0, 0, 1}},
    {"tab ends it", "10.1.2.3\tx", 1, {10, 1, 2, 3}},
    {"high bytes", "255.254.253.252", 1, {255, 254, 253, 252}},
    {"last part wraps modulo 2^32", "127.0.0.4294967297", 1, {0x7F, 0, 0, 1}},
    {"trailing letter", "127.0.0.1x", 0, untouched},
    {"octal 08", "08.0.0.1", 0, untouched},
    {"octal 00", "00.0.0.1", 0, untouched},
    {"hex part", "0x7f.0.0.1", 0, untouched},
    {"hex part upper X", "0X7f.0.0.1", 0, untouched},
    {"three parts", "127.0.1", 0, untouched},
    {"part over 255", "127.0.0.256", 0, untouched},
    {"five parts", "1.2.3.4.5", 0, untouched},
    {"leading dot", ".1.2.3", 0, untouched},
    {"empty part", "1..2.3", 0, untouched},
    {"trailing dot", "1.2.3.4.", 0, untouched},
    {"name in another case", "LOCALHOST", 0, untouched},
    {"name with a space after", "localhost ", 0, untouched},
    {"leading space", " 127.0.0.1", 0, untouched},
    {"empty text", "", 0, untouched},
    {"byte 0x80 and up is no space", "1.2.3.4\xA0", 0, untouched},
    {"byte 0x80 and up is no digit", "\xB1.2.3.4", 0, untouched},
};

// GoogleTest finds this by the argument's type and prints the label instead of the struct's raw
// bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

class ParseDottedAddressCases : public ::testing::TestWithParam<Case> {};

TEST_P(ParseDottedAddressCases, AcceptsOnlyStrictDottedDecimal) {
    const Case& c = GetParam();
    Bytes stored = untouched;
    EXPECT_EQ(net::parse_dotted_address(c.text.c_str(), stored.data()), c.result);
    EXPECT_EQ(stored, c.stored);
}

INSTANTIATE_TEST_SUITE_P(ParseDottedAddress, ParseDottedAddressCases, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

// The bytes 1, 2, 3, 4 lie in network order, so ntohl gives 0x01020304 whatever the host's byte
// order.
TEST(ParseDottedAddress, FirstPartLiesInTheLowestByte) {
    std::uint32_t stored = 0;
    ASSERT_EQ(net::parse_dotted_address("1.2.3.4", &stored), 1);
    EXPECT_EQ(ntohl(stored), 0x01020304u);
}

TEST(ParseDottedAddress, NullDestinationOnlyTells) {
    EXPECT_EQ(net::parse_dotted_address("127.0.0.1", nullptr), 1);
    EXPECT_EQ(net::parse_dotted_address("127.0.0.256", nullptr), 0);
}

// An unsupported family gives -1, apart from the 0 for bad text. errno is cleared first, so the
// code seen must come from this call.
TEST(AddressFromText, OtherFamiliesAreRefusedWithThePlatformCode) {
    Bytes stored = untouched;
    errno = 0;
    EXPECT_EQ(net::address_from_text(AF_INET + 1, "127.0.0.1", stored.data()), -1);
    EXPECT_EQ(errno, net::error_family_unsupported);
    EXPECT_EQ(stored, untouched);
}

TEST(AddressFromText, InternetFamilyParses) {
    Bytes stored = untouched;
    errno = 0;
    EXPECT_EQ(net::address_from_text(AF_INET, "localhost", stored.data()), 1);
    EXPECT_EQ(stored, (Bytes{0x7F, 0, 0, 1}));
    // Malformed text is an answer, not an error: the result is 0 and errno keeps its 0.
    EXPECT_EQ(net::address_from_text(AF_INET, "1.2.3", stored.data()), 0);
    EXPECT_EQ(errno, 0);
}

}  // namespace
