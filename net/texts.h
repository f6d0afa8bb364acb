// The system's fixed texts, byte for byte: the conversation's end markers,
// the prompts, the hint lines and every message. They live in the lowest
// layer so that the connection layer, the program, the demo server and the
// tests all read them from here.
#pragma once

#include <string_view>

namespace texts {

// The end markers of a reply.
constexpr std::string_view ok = "Ok";
constexpr std::string_view syntax_error = "Syntax error";

// What the console shows where a reply has ended. After a closing "Ok" the
// client adds "> ", so that the "Ok" and it read as the prompt "Ok> ".
constexpr std::string_view ok_prompt = "Ok> ";
constexpr std::string_view after_ok = "> ";
constexpr std::string_view syntax_error_prompt = "\nOk> ";

// The lines typed that the client itself acts on.
constexpr std::string_view quit = "quit";
constexpr std::string_view terminate = "terminate";
// The redirection mark, and the destination that means the console.
constexpr char redirection_mark = '>';
constexpr std::string_view console_destination = "stdout";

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
    "At a terminal, lines are edited with history (CONSOLE_CLIENT_HISTORY names\n"
    "its file; empty keeps none). See console-client(1).\n";
constexpr std::string_view program_name = "console-client";

// The messages of the connection layer's SocketException.
constexpr std::string_view could_not_create_socket = "Could not create client socket.";
constexpr std::string_view could_not_connect = "Could not bind to port.";
constexpr std::string_view could_not_write_socket = "Could not write to socket.";
constexpr std::string_view could_not_read_socket = "Could not read from socket.";

// "status == -1  errno == N in Socket::recv": a receive that failed.
constexpr std::string_view receive_error_before_number = "status == -1  errno == ";
constexpr std::string_view receive_error_after_number = " in Socket::recv\n";

// A receive failed within a reply; then the run ends with the description.
constexpr std::string_view receive_failed = "Exception!\n";
constexpr std::string_view exception_caught = "Exception was caught:";

// 'Could not open file "NAME": REASON', and the same for a failed write.
constexpr std::string_view could_not_open_file = "Could not open file \"";
constexpr std::string_view could_not_write_file = "Could not write file \"";
constexpr std::string_view after_file_name = "\": ";

// At a terminal, from a build without the line editor.
constexpr std::string_view line_editing_off =
    "(line editing is off: this build has no libedit; install libedit-dev and build again)\n";

// The same for the line editor's history file, at a terminal.
constexpr std::string_view could_not_read_history = "Could not read history file \"";
constexpr std::string_view could_not_write_history = "Could not write history file \"";
// The reason when the history file is a FIFO, a device or the like.
constexpr std::string_view not_a_regular_file = "Not a regular file";

}  // namespace texts
