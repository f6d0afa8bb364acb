#include "client/program.h"

#include "client/line_reader.h"
#include "client/port_argument.h"
#include "client/prompt_loop.h"
#include "net/client_socket.h"
#include "net/platform.h"
#include "net/socket_library.h"

#include <cstdio>
#include <iostream>
#include <memory>

namespace client {

int run(int argc, char** argv) {
    net::open_missing_standard_streams();
    // The streams keep buffers of their own rather than going through C's
    // stdio call by call: the relay's hot path. Output is flushed whenever
    // the client is about to wait, and the receive diagnostic (printf) is
    // flushed where it is printed, so the order on the console stays as
    // written. The usage line (printf too) stands alone.
    std::ios::sync_with_stdio(false);
    if (argc != 2) {
        std::printf("usage: %s port#\n", argc > 0 && argv[0] ? argv[0] : "console-client");
        return 1;
    }
    net::SocketLibrary library;
    if (!library.ready())
        return 1;

    std::cout << "Use decimal or C hex notation for input (0x2a)\n"
              << "Return data reported according to specified radix\n"
              << "Type 'help' or 'quit' to exit\n";
    int port = port_from_text(argv[1]);
    try {
        net::ClientSocket server("localhost", port);
        std::unique_ptr<LineReader> editor = make_line_editor(std::cout);
        StreamLineReader plain(std::cin, std::cout);
        PromptLoop(server, editor ? *editor : plain, std::cout).run();
    } catch (const net::SocketException& e) {
        // A connection that could not be made or was lost is a failed run.
        std::cout << "Exception was caught:" << e.description() << "\n" << "\n";
        return 1;
    }
    std::cout << "\n";
    return 0;
}

}  // namespace client
