/*
 * Turns the port argument into either a port or the kind of problem it has, and words that problem
 * for the user. The caller passes the same text and the problem found to port_problem(), which
 * quotes the text and adds the reason in brackets.
 */
#include "client/port_argument.h"

#include "client/argument_text.h"
#include "client/messages.h"
#include "net/char_class.h"

namespace client {
namespace {

constexpr int highest_port = 65535;

std::string_view reason_of(PortArgument::Problem problem) {
    switch (problem) {
        case PortArgument::Problem::empty:
            return messages::port_empty;
        case PortArgument::Problem::not_decimal:
            return messages::port_not_decimal;
        case PortArgument::Problem::out_of_range:
            return messages::port_out_of_range;
        case PortArgument::Problem::none:
            // No reason belongs to none, so port_problem() called with it would end in empty
            // brackets.
            break;
    }
    return {};
}

}  // namespace

PortArgument read_port(std::string_view text) {
    PortArgument argument;
    if (text.empty()) {
        argument.problem = PortArgument::Problem::empty;
        return argument;
    }
    const long value = net::decimal_number(text, highest_port);
    // Tested before the range, or a negative result would count as out of range: "0" gives 0 and
    // is out_of_range. With either problem, port stays 0.
    if (value < 0)
        argument.problem = PortArgument::Problem::not_decimal;
    else if (value < 1 || value > highest_port)
        argument.problem = PortArgument::Problem::out_of_range;
    else
        argument.port = static_cast<int>(value);
    return argument;
}

std::string port_problem(std::string_view text, PortArgument::Problem problem) {
    return std::string(messages::not_a_port) + quoted_argument(text) + " (" +
           std::string(reason_of(problem)) + ")";
}

}  // namespace client
