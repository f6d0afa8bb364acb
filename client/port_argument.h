#pragma once

namespace client {

// Reads the port argument as atoi() does: leading white space, a sign, then
// decimal digits up to the first other character; no digits give 0. Where
// atoi() is undefined (out of int range) the value wraps modulo 2^32.
int port_from_text(const char* text);

}  // namespace client
