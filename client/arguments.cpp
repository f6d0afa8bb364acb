/*
 * Turns the words of a command line into one Arguments value that says either what to do or what
 * is wrong. read_arguments goes through the words once, from left to right, acting on options as
 * it meets them and setting the other words aside. with_port looks at those others after the last
 * word, so a --help that follows a surplus word still answers.
 */
#include "client/arguments.h"

#include "client/argument_text.h"
#include "client/messages.h"
#include "client/port_argument.h"
#include "client/time_limit_argument.h"

namespace client {
namespace {

Arguments wrong(std::string problem) {
    Arguments arguments;
    arguments.action = Arguments::Action::wrong;
    arguments.problem = std::move(problem);
    return arguments;
}

// --timeout's value, into `arguments`; false, with the problem, when it
// names no time limit.
bool take_time_limit(std::string_view value, Arguments& arguments) {
    // A repeated --timeout overwrites the limit, so the last one counts.
    arguments.time_limit = read_seconds(value);
    if (arguments.time_limit)
        return true;
    arguments = wrong(std::string(messages::not_a_time_limit) + quoted_argument(value) + " (" +
                      std::string(messages::time_limit_rule) + ")");
    return false;
}

// The port, from the one argument that is not an option.
Arguments with_port(Arguments arguments, const std::vector<std::string_view>& ports) {
    if (ports.empty())
        return wrong(std::string(messages::no_port_given) + std::string(messages::try_help));
    // The second word is the one quoted: for "80 90" the message names 90.
    if (ports.size() > 1)
        return wrong(std::string(messages::argument_too_many) + quoted_argument(ports[1]) +
                     std::string(messages::try_help));
    const PortArgument port = read_port(ports.front());
    if (port.problem != PortArgument::Problem::none)
        return wrong(port_problem(ports.front(), port.problem));
    arguments.port = port.port;
    return arguments;
}

}  // namespace

Arguments read_arguments(const std::vector<std::string_view>& words) {
    const std::string_view timeout = messages::timeout_option;
    Arguments arguments;
    std::vector<std::string_view> ports;
    // Cleared by the first "--"; from then on even "--help" is kept as a port word.
    bool options = true;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (!options) {
            ports.push_back(word);
        } else if (word == "--") {
            options = false;
        } else if (word == "--help" || word == "-h") {
            arguments.action = Arguments::Action::help;
            return arguments;
        } else if (word == "--version") {
            arguments.action = Arguments::Action::version;
            return arguments;
        } else if (word == timeout) {
            if (i + 1 == words.size())
                return wrong(std::string(messages::needs_seconds) +
                             std::string(messages::try_help));
            // The next word is the value whatever it looks like: "--timeout --help" hands "--help"
            // to read_seconds. The increment keeps the loop from reading it again.
            if (!take_time_limit(words[++i], arguments))
                return arguments;
        } else if (word.substr(0, timeout.size() + 1) == std::string(timeout) + "=") {
            if (!take_time_limit(word.substr(timeout.size() + 1), arguments))
                return arguments;
        } else {
            // An unknown option such as "-x" lands here too and is judged as a port.
            ports.push_back(word);
        }
    }
    return with_port(std::move(arguments), ports);
}

}  // namespace client
