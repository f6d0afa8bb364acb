// The conversation's fixed texts, byte for byte: a reply's end markers,
// the prompts they make, the words the client itself acts on, and the
// messages of the connection layer. The client, the demo server and the
// tests all read them from here; the client's own messages are in
// client/messages.h.
#pragma once

#include <string>
#include <string_view>

namespace texts {

// The end markers of a reply.
constexpr std::string_view ok = "Ok";
constexpr std::string_view syntax_error = "Syntax error";

// What the console shows where a reply has ended. After a closing "Ok" the
// client adds "> ", so that the "Ok" and it read as the prompt "Ok> ".
constexpr std::string_view ok_prompt = "Ok> ";
constexpr std::string_view syntax_error_prompt = "\nOk> ";

// The lines typed that the client itself acts on.
constexpr std::string_view quit = "quit";
constexpr std::string_view terminate = "terminate";

// The messages of the connection layer's SocketException.
constexpr std::string_view could_not_create_socket = "Could not create client socket.";
constexpr std::string_view could_not_connect = "Could not bind to port.";
constexpr std::string_view could_not_write_socket = "Could not write to socket.";
constexpr std::string_view could_not_read_socket = "Could not read from socket.";

// "status == -1  errno == N in Socket::recv": a receive that failed.
inline std::string receive_error_line(int error) {
    return "status == -1  errno == " + std::to_string(error) + " in Socket::recv\n";
}

}  // namespace texts
