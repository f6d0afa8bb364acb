#pragma once

namespace net {

// Converts a host text for `family` into an IPv4 address in network byte
// order, stored into the 4 bytes at `destination`. A family other than
// AF_INET sets errno to the platform's unsupported-family code and gives -1;
// otherwise the result is that of parse_dotted_address().
int address_from_text(int family, const char* text, void* destination);

// Accepts "localhost" (as 127.0.0.1) or a strict dotted-decimal address of
// four parts, which may be followed by white space and anything after it.
// Returns 1 and stores the address (when `destination` is not null), or
// returns 0 and stores nothing. No name resolution takes place.
int parse_dotted_address(const char* text, void* destination);

}  // namespace net
