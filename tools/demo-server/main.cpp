// console-client-demo-server PORT: a small command server on 127.0.0.1 for
// trying the console client by hand. Serves every client that connects, all
// at once, each on a thread of its own, until one sends "terminate".
// PORT 0 picks a free port; the first line printed names the port taken.
#include "demo_texts.h"
#include "memory.h"
#include "net/loopback_listener.h"
#include "net/socket_library.h"
#include "net/socket_platform.h"
#include "session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace {

using Handle = net::OwnedSocket;  // an accepted socket

// One command: what one send of the client brought. A receive that fills
// the buffer may have more behind it, which is taken too, up to a limit
// past which the command is only too long.
bool receive_command(net::socket_handle peer, std::string& command) {
    char buffer[65536];
    net::transfer_size n = net::receive_some(peer, buffer, sizeof buffer, true);
    if (n <= 0)
        return false;
    command.assign(buffer, static_cast<std::size_t>(n));
    while (n == static_cast<net::transfer_size>(sizeof buffer)) {
        n = net::receive_some(peer, buffer, sizeof buffer, false);
        if (n > 0 && command.size() < 4 * demo::Session::longest_command)
            command.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// Sends the parts on their schedule, which counts from the start of the
// reply, so that the time each send takes does not add up.
bool send_reply(net::socket_handle peer, const demo::Reply& reply) {
    auto due = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < reply.count; ++i) {
        due += reply.pause;
        std::this_thread::sleep_until(due);
        const std::string part = reply.part(i);
        if (!net::send_all(peer, part.data(), part.size()))
            return false;
    }
    return true;
}

// Talks to one client until it leaves; true when it asked us to stop.
bool converse(net::socket_handle peer, demo::Session& session) {
    std::string command;
    while (receive_command(peer, command)) {
        demo::Reply reply = session.execute(command);
        if (!send_reply(peer, reply))
            return false;
        if (reply.terminate)
            return true;
    }
    return false;
}

// One client's thread: a session of its own on the machine's memory.
// "terminate" stops the server once its reply is out: the process ends
// there, and the system closes the other clients' connections, as at any
// server that stops.
void serve(Handle peer, demo::Memory& memory) {
    demo::Session session(memory);
    if (!converse(peer.get(), session))
        return;
    peer.reset();
    std::fflush(stdout);
    std::_Exit(0);
}

// The port named by `text` (decimal), or -1 when it names none.
long port_of(const char* text) {
    char* end = nullptr;
    long port = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && port >= 0 && port <= 65535 ? port : -1;
}

// --help and --version answer and end the run.
bool answered_option(const char* argument) {
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
        std::printf("%.*s\n%.*s\n%.*s\n%.*s", int(demo::usage.size()), demo::usage.data(),
                    int(demo::help_before_commands.size()), demo::help_before_commands.data(),
                    int(demo::commands.size()), demo::commands.data(),
                    int(demo::help_after_commands.size()), demo::help_after_commands.data());
    } else if (std::strcmp(argument, "--version") == 0) {
        std::printf("%.*s %s\n", int(demo::program_name.size()), demo::program_name.data(),
                    CONSOLE_CLIENT_VERSION);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && answered_option(argv[1]))
        return 0;
    const long port = argc == 2 ? port_of(argv[1]) : -1;
    if (port < 0) {
        std::printf("%.*s", int(demo::usage.size()), demo::usage.data());
        return 2;
    }
    net::SocketLibrary library;
    if (!library.ready())
        return 1;
    net::LoopbackListener listener(static_cast<int>(port));
    if (!listener.listening()) {
        std::printf("console-client-demo-server: cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    std::printf("console-client-demo-server listening on 127.0.0.1:%d\n", listener.port());
    std::fflush(stdout);

    // The memory outlives every session: main never returns, and only a
    // session's "terminate" ends the process.
    demo::Memory memory;
    for (;;) {
        Handle peer(listener.accept());
        if (peer.get() == net::invalid_socket)
            continue;
        try {
            std::thread(serve, std::move(peer), std::ref(memory)).detach();
        } catch (const std::system_error&) {
            // No thread to be had: this client's connection is closed, and
            // the clients already connected go on.
        }
    }
}
