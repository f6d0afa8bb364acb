// The address conversion against an obviously-correct reference, with the
// text and the destination in buffers of their exact size, so that the
// sanitizer sees any read past the terminating zero or any stray write.
#include "net/address.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

bool blank(char c) {
    return std::strchr(" \t\n\v\f\r", c) != nullptr && c != '\0';
}

// Four dot-separated runs of digits up to the first blank; a run may start
// with "0" only as "0" itself or "09..."; each value, taken modulo 2^32,
// must be at most 255.
std::optional<std::uint32_t> reference(std::string text) {
    if (text == "localhost")
        text = "127.0.0.1";
    std::size_t end = 0;
    while (end < text.size() && !blank(text[end]))
        ++end;
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '.')
            parts.emplace_back();
        else
            parts.back() += text[i];
    }
    if (parts.size() != 4)
        return std::nullopt;
    std::uint32_t address = 0;
    for (const std::string& part : parts) {
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        if (part.size() > 1 && part[0] == '0' && part[1] != '9')
            return std::nullopt;
        std::uint32_t value = 0;
        for (char digit : part)
            value = value * 10u + static_cast<std::uint32_t>(digit - '0');
        if (value > 255)
            return std::nullopt;
        address = address << 8 | value;
    }
    return address;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';
    std::unique_ptr<std::uint8_t[]> destination(new std::uint8_t[4]);
    std::memset(destination.get(), 0xA5, 4);

    int result = net::parse_dotted_address(text.get(), destination.get());
    std::optional<std::uint32_t> expected = reference(std::string(text.get()));
    if (result != (expected ? 1 : 0))
        std::abort();
    const std::uint8_t untouched[4] = {0xA5, 0xA5, 0xA5, 0xA5};
    if (!expected && std::memcmp(destination.get(), untouched, 4) != 0)
        std::abort();
    if (expected) {
        const std::uint8_t bytes[4] = {
            static_cast<std::uint8_t>(*expected >> 24), static_cast<std::uint8_t>(*expected >> 16),
            static_cast<std::uint8_t>(*expected >> 8), static_cast<std::uint8_t>(*expected)};
        if (std::memcmp(destination.get(), bytes, 4) != 0)
            std::abort();
    }
    return 0;
}
