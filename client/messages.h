// The client's own texts, byte for byte: the prompts, the words it acts on,
// its hint lines, its usage line and help, and its messages. The reply's
// end markers are the protocol's (net/protocol.h), the terminal's own
// texts are in terminal/messages.h.
#pragma once

#include <string>
#include <string_view>

namespace messages {

// What the console shows where a reply has ended. After a closing "Ok" the
// client adds "> ", so that the "Ok" and it read as the prompt "Ok> ".
constexpr std::string_view ok_prompt = "Ok> ";
constexpr std::string_view syntax_error_prompt = "\nOk> ";

// The lines typed that the client itself acts on.
constexpr std::string_view quit = "quit";
constexpr std::string_view terminate = "terminate";

// "status == -1  errno == N in Socket::recv": a receive that failed.
inline std::string receive_error_line(int error) {
    return "status == -1  errno == " + std::to_string(error) + " in Socket::recv\n";
}

constexpr std::string_view hints =
    "Use decimal or C hex notation for input (0x2a)\n"
    "Return data reported according to specified radix\n"
    "Type 'help' or 'quit' to exit\n";

// "usage: NAME port#"
constexpr std::string_view usage_before_name = "usage: ";
constexpr std::string_view usage_after_name = " port#\n";

// console-client --help, after the usage line.
constexpr std::string_view help =
    "Connects to the command server on the given TCP port of this machine\n"
    "(127.0.0.1) and sends it each line typed; its reply is shown until it ends\n"
    "with \"Ok\" or is \"Syntax error\". A line that ends in \"> FILE\" writes that\n"
    "reply into FILE. \"quit\" or the end of input leaves; \"terminate\" is sent,\n"
    "and the client leaves after its reply.\n"
    "\n"
    "  -h, --help     show this help and leave\n"
    "      --version  show the version and leave\n"
    "\n"
#ifdef _WIN32
    "At the console, lines are edited with a history kept in\n"
    "%LOCALAPPDATA%\\console-client\\history (CONSOLE_CLIENT_HISTORY names another\n"
    "file; empty or NUL keeps none). See console-client.1.html beside this program.\n";
#else
    "At a terminal, lines are edited with a history kept in\n"
    "$XDG_STATE_HOME/console-client/history, by default in ~/.local/state\n"
    "(CONSOLE_CLIENT_HISTORY names another file; empty keeps none).\n"
    "See console-client(1).\n";
#endif
constexpr std::string_view program_name = "console-client";

// 'Not a port "TEXT": REASON', after the usage line, for an argument that
// names no port.
constexpr std::string_view not_a_port = "Not a port";
constexpr std::string_view port_empty = "it is empty; a port is a decimal number from 1 to 65535";
constexpr std::string_view port_not_decimal =
    "a port is written with the digits 0 to 9 alone, from 1 to 65535";
constexpr std::string_view port_out_of_range = "a port is a number from 1 to 65535";

// A receive failed within a reply; then the run ends with the description.
constexpr std::string_view receive_failed = "Exception!\n";
constexpr std::string_view exception_caught = "Exception was caught:";

// Where the server is: the host text, which the address conversion reads
// as the loopback address that messages name.
constexpr std::string_view server_host = "localhost";
constexpr std::string_view server_address = "127.0.0.1";

// At a terminal, the plain line under a failure's fixed text that says
// why, with the system's reason in brackets where it gave one:
// "nothing accepts connections at 127.0.0.1:PORT (Connection refused)".
constexpr std::string_view no_socket = "the system gave the client no socket";
constexpr std::string_view nothing_accepts_at = "nothing accepts connections at ";
constexpr std::string_view could_not_connect_to = "could not connect to ";
// "the server at 127.0.0.1:PORT closed the connection"
constexpr std::string_view server_at = "the server at ";
constexpr std::string_view closed_the_connection = " closed the connection";
// "the connection to 127.0.0.1:PORT broke (Connection reset by peer)"
constexpr std::string_view connection_to = "the connection to ";
constexpr std::string_view broke = " broke";

// 'Could not open file "NAME": REASON', and the same for a failed write
// (see about_file()).
constexpr std::string_view could_not_open_file = "Could not open file";
constexpr std::string_view could_not_write_file = "Could not write file";
// 'Could not open file: no file name follows the ">"', for "help >".
constexpr std::string_view no_file_name = ": no file name follows the \">\"";

// What ends or limits the run is told on standard error, one line each,
// "console-client: REASON", as command-line tools name themselves.
constexpr std::string_view reason_prefix = "console-client: ";
// "input line 3 is longer than 16 MiB: not sent" (see longest_line)
constexpr std::string_view input_line = "input line ";
constexpr std::string_view line_too_long = " is longer than 16 MiB: not sent";
// "cannot read standard input: Is a directory"
constexpr std::string_view cannot_read_input = "cannot read standard input: ";
// An allocation failed: the run ends.
constexpr std::string_view out_of_memory = "out of memory";

// At a terminal, Ctrl-C during a reply: once the rest of it has been read
// without being shown, the line that says so, and for a file 'Incomplete file "NAME": the rest of
// the reply was skipped (AMOUNT)'.
constexpr std::string_view reply_skipped = "The rest of the reply was skipped";
constexpr std::string_view incomplete_file = "Incomplete file";
constexpr std::string_view rest_skipped = "the rest of the reply was skipped";

}  // namespace messages
