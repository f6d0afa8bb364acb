#include "client/program.h"

#include "client/failure_reason.h"
#include "client/file_buffer.h"
#include "client/messages.h"
#include "client/port_argument.h"
#include "client/prompt_loop.h"
#include "client/redirection.h"
#include "client/stream_line_reader.h"
#include "net/client_socket.h"
#include "net/socket_library.h"
#include "net/wake_up.h"
#include "os/console.h"
#include "os/files.h"
#include "os/standard_input.h"
#include "terminal/line_editor.h"
#include "terminal/reply_interrupt.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace client {
namespace {

// Standard output through a buffer of our own rather than through C's stdio
// call by call: the relay's hot path. Output is flushed (into stdout, and
// stdout itself) whenever the client is about to wait and before the line
// editor writes, so the order on the console stays as written.
class ConsoleBuffer {
public:
    ConsoleBuffer() : buffer_(stdout, FileBuffer::borrowed) {
        std::ios::sync_with_stdio(false);
        previous_ = std::cout.rdbuf(&buffer_);
    }
    ~ConsoleBuffer() {
        std::cout.flush();
        std::cout.rdbuf(previous_);
    }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

private:
    FileBuffer buffer_;
    std::streambuf* previous_;
};

void print_usage(const char* name) {
    std::cout << messages::usage_before_name << name << messages::usage_after_name;
}

// The usage line, and the line that names what was wrong, if any.
int usage_error(const char* name, const std::string& problem = {}) {
    print_usage(name);
    std::cout << problem;
    std::cout.flush();
    return 1;
}

// --help, -h and --version answer and end the run; any other argument is
// a port.
bool answered_option(const std::string& argument, const char* name) {
    if (argument == "--help" || argument == "-h") {
        print_usage(name);
        std::cout << '\n' << messages::help;
    } else if (argument == "--version") {
        std::cout << messages::program_name << ' ' << CONSOLE_CLIENT_VERSION << '\n';
    } else {
        return false;
    }
    std::cout.flush();
    return true;
}

// A connection that could not be made or was lost is a failed run. Under
// the fixed text, which scripts read, a person at the terminal is told
// why in one more line.
int failed_run(const net::SocketException& e, int port) {
    std::cout << messages::exception_caught << e.description() << '\n';
    if (os::output_at_terminal())
        std::cout << failure_reason(e, port) << '\n';
    std::cout << '\n';
    return 1;
}

}  // namespace

int run(int argc, char** argv) {
    os::open_missing_standard_streams();
    os::let_file_size_limit_fail_writes();
    const char* name = argc > 0 && argv[0] ? argv[0] : messages::program_name.data();
    if (argc != 2)
        return usage_error(name);
    if (answered_option(argv[1], name))
        return 0;
    const PortArgument port = read_port(argv[1]);
    if (port.problem != PortArgument::Problem::none)
        return usage_error(name, port_problem_line(argv[1], port.problem));
    net::SocketLibrary library;
    if (!library.ready())
        return 1;
    ConsoleBuffer console;

    std::cout << messages::hints;
    // Made once for the run, at a terminal: Ctrl-C during a reply then
    // behaves the same however few descriptors are left later.
    const bool at_terminal = os::at_terminal();
    std::optional<net::WakeUp> wake_up;
    if (at_terminal)
        wake_up.emplace();
    bool interrupted = false;
    bool input_failed = false;
    try {
        net::ClientSocket server(std::string(messages::server_host), port.port);
        StreamLineReader plain(os::read_standard_input, std::cout, std::cerr);
        std::unique_ptr<terminal::LineReader> editor =
            terminal::make_line_editor(std::cout, {messages::ok_prompt, destination_start}, plain);
        PromptLoop loop(server, editor ? *editor : plain, std::cout, at_terminal,
                        wake_up && wake_up->valid() ? &*wake_up : nullptr);
        if (const auto lost = loop.run())
            return failed_run(*lost, port.port);
        interrupted = loop.interrupted();
        input_failed = plain.failed();
    } catch (const net::SocketException& e) {
        return failed_run(e, port.port);  // no connection could be made
    }
    // A second Ctrl-C during a reply, once the terminal has been given back.
    if (interrupted) {
        std::cout.flush();
        terminal::end_as_interrupted();
    }
    // A console that could not be written makes a failed run, as it does
    // for any command-line tool; so does input that was not all sent.
    return (std::cout << "\n").flush() && !input_failed ? 0 : 1;
}

}  // namespace client
