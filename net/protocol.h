// The conversation's end markers, byte for byte: a reply ends at a chunk
// that ends with "Ok" or is "Syntax error". The client and the demo server
// read them from here.
#pragma once

#include <string_view>

namespace protocol {

constexpr std::string_view ok = "Ok";
constexpr std::string_view syntax_error = "Syntax error";

}  // namespace protocol
