#pragma once

#include <string>
#include <string_view>

namespace client {

// The port argument, read strictly: a port is a decimal number from 1 to
// 65535, written with the digits 0 to 9 alone. Anything else (blanks, a
// sign, "0x50", "5000abc", 0, 65536) names no port the user could mean,
// so it connects nowhere instead of being read as some other port.
struct PortArgument {
    enum class Problem { none, empty, not_decimal, out_of_range };

    int port = 0;  // 1 to 65535 when there is no problem
    Problem problem = Problem::none;
};

PortArgument read_port(std::string_view text);

// What is wrong with `text` as a port, as one line without its end:
// 'not a port: "70000" (a port is a number from 1 to 65535)'.
std::string port_problem(std::string_view text, PortArgument::Problem problem);

}  // namespace client
