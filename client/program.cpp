#include "client/program.h"

#include "client/arguments.h"
#include "client/failure_reason.h"
#include "client/file_buffer.h"
#include "client/messages.h"
#include "client/prompt_loop.h"
#include "client/redirection.h"
#include "client/stream_line_reader.h"
#include "client/tell_reason.h"
#include "net/client_socket.h"
#include "net/socket_library.h"
#include "net/time_limit.h"
#include "net/wake_up.h"
#include "os/console.h"
#include "os/files.h"
#include "os/standard_input.h"
#include "terminal/line_editor.h"
#include "terminal/reply_interrupt.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The exit status of a run that the time limit ended, as timeout(1) has it.
constexpr int time_limit_status = 124;

// What --help, --version or a wrong command line answers, before anything
// is started.
int answer(const Arguments& arguments, const char* name) {
    switch (arguments.action) {
        case Arguments::Action::help:
            print_usage(name);
            std::cout << '\n' << messages::help;
            break;
        case Arguments::Action::version:
            std::cout << messages::program_name << ' ' << CONSOLE_CLIENT_VERSION << '\n';
            break;
        default:
            // The usage line, which scripts read, and what was wrong.
            print_usage(name);
            tell_reason(std::cout, std::cerr, arguments.problem);
            return 1;
    }
    std::cout.flush();
    return 0;
}

// A connection that could not be made, was lost, or was given up at the
// time limit ends the run. The fixed text that scripts read, where the
// failure has one, stands on standard output; the reason goes to
// standard error.
int failed_run(const net::SocketException& e, const Arguments& arguments, bool fixed_text) {
    if (fixed_text)
        std::cout << messages::exception_caught << e.description() << '\n';
    tell_reason(std::cout, std::cerr, failure_reason(e, arguments.port, arguments.time_limit));
    std::cout << '\n';
    return net::is_time_limit(e.code()) ? time_limit_status : 1;
}

}  // namespace

int run(int argc, char** argv) {
    os::open_missing_standard_streams();
    os::let_file_size_limit_fail_writes();
    const char* name = argc > 0 && argv[0] ? argv[0] : messages::program_name.data();
    const Arguments arguments =
        read_arguments(std::vector<std::string_view>(argv + std::min(argc, 1), argv + argc));
    if (arguments.action != Arguments::Action::run)
        return answer(arguments, name);
    net::SocketLibrary library;
    if (!library.ready())
        return 1;
    ConsoleBuffer console;

    // On the console before connecting, which may take long.
    std::cout << messages::hints << std::flush;
    // Made once for the run, at a terminal: Ctrl-C during a reply then
    // behaves the same however few descriptors are left later.
    const bool at_terminal = os::at_terminal();
    std::optional<net::WakeUp> wake_up;
    if (at_terminal)
        wake_up.emplace();
    bool interrupted = false;
    bool failed = false;
    try {
        net::ClientSocket server(std::string(messages::server_host), arguments.port,
                                 arguments.time_limit);
        StreamLineReader plain(os::read_standard_input, std::cout, std::cerr);
        // Ctrl-C taken for the whole session, once connected (a connect
        // that takes long may still be given up with it).
        const std::unique_ptr<terminal::ReplyInterrupt> interrupt =
            wake_up ? terminal::catch_reply_interrupts(*wake_up) : nullptr;
        std::unique_ptr<terminal::LineReader> editor = terminal::make_line_editor(
            std::cout, {messages::ok_prompt, destination_start}, plain, interrupt.get());
        PromptLoop loop(server, editor ? *editor : plain, std::cout, at_terminal, interrupt.get());
        // The time limit has no fixed text: no receive failed.
        if (const auto cause = loop.run())
            return failed_run(*cause, arguments, !net::is_time_limit(cause->code()));
        interrupted = loop.interrupted();
        failed = loop.failed() || plain.failed();
    } catch (const net::SocketException& e) {
        return failed_run(e, arguments, true);  // no connection could be made
    }
    // A second Ctrl-C during a reply, once the terminal has been given back.
    if (interrupted) {
        std::cout.flush();
        terminal::end_as_interrupted();
    }
    // A console that could not be written makes a failed run, as it does
    // for any command-line tool; so does a run that went on past a failure.
    return (std::cout << "\n").flush() && !failed ? 0 : 1;
}

}  // namespace client
