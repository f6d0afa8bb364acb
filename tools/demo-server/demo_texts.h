// The demo server's own texts: what --help prints and what the "help"
// command answers share the list of commands.
#pragma once

#include <string_view>

namespace demo {

constexpr std::string_view program_name = "console-client-demo-server";
// The command that stops the server.
constexpr std::string_view terminate_word = "terminate";
// "usage: NAME PORT   (0 picks a free port)"
constexpr std::string_view usage_before_name = "usage: ";
constexpr std::string_view usage_after_name = " PORT   (0 picks a free port)\n";

// "NAME listening on 127.0.0.1:PORT", the first line, which names the port
// taken; or "NAME: cannot listen on 127.0.0.1:PORT: REASON".
constexpr std::string_view address = "127.0.0.1";
constexpr std::string_view listening_on = " listening on ";
constexpr std::string_view cannot_listen_on = ": cannot listen on ";

constexpr std::string_view commands =
    "Commands (numbers in decimal or C hex notation, e.g. 42 or 0x2a):\n"
    "  help               this list\n"
    "  NUMBER             report NUMBER in the current radix\n"
    "  radix 2|8|10|16    set the radix numbers are reported in (each client's own)\n"
    "  add A B, sub A B   report A+B, A-B (32 bits)\n"
    "  write ADDR VALUE   store the byte VALUE at ADDR (64 KiB, shared by all)\n"
    "  read ADDR LEN      report LEN bytes from ADDR in hex\n"
    "  bulk MIB [SECONDS] report MIB MiB of numbered lines (at most 1024), spread\n"
    "                     over SECONDS (at most 60), e.g. bulk 40 4 > big.txt\n"
    "  wait SECONDS       report once a second, SECONDS times (at most 60)\n"
    "  terminate          stop the server\n";

// --help: the usage line, then this around the list of commands.
constexpr std::string_view help_before_commands =
    "A small command server on 127.0.0.1 to try console-client against. It\n"
    "serves every client that connects, all at once, until one of them sends\n"
    "\"terminate\"; the memory is the same for all, the radix each one's own.\n"
    "Each reply ends in \"Ok\" or is \"Syntax error\".\n";
constexpr std::string_view help_after_commands =
    "  -h, --help     show this help and leave\n"
    "      --version  show the version and leave\n"
    "\n";
// Then "See NAME(1)."

}  // namespace demo
