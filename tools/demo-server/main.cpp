// console-client-demo-server PORT: a small command server on 127.0.0.1 for
// trying the console client by hand. Serves every client that connects, all
// at once, each on a thread of its own, until one sends "terminate".
// PORT 0 picks a free port; the first line printed names the port taken.
#include "command.h"
#include "demo_texts.h"
#include "memory.h"
#include "net/char_class.h"
#include "net/socket_library.h"
#include "net/socket_platform.h"
#include "os/error_text.h"
#include "session.h"
#include "tools/loopback/loopback_listener.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace {

using Handle = net::OwnedSocket;  // an accepted socket

// How long accepting waits when descriptors have run out: a client that
// waits in the backlog then is served that much after one comes free, at
// ten wake-ups a second.
constexpr std::chrono::milliseconds descriptor_back_off{100};

// Whether an accept failed with `error` for want of a descriptor, or of
// the memory for one: a failure that lasts until a connection is closed.
bool short_of_descriptors(const std::error_code& error) {
    return error == std::errc::too_many_files_open ||
           error == std::errc::too_many_files_open_in_system ||
           error == std::errc::no_buffer_space || error == std::errc::not_enough_memory;
}

// Sends the parts on their schedule, which counts from the start of the
// reply, so that the time each send takes does not add up.
bool send_reply(net::socket_handle peer, const demo::Reply& reply) {
    auto due = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < reply.count; ++i) {
        due += reply.pause;
        std::this_thread::sleep_until(due);
        const std::string part = reply.part(i);
        if (net::send_all(peer, part.data(), part.size()))
            return false;
    }
    return true;
}

// Talks to one client until it leaves; true when it asked us to stop.
bool converse(net::socket_handle peer, demo::Session& session) {
    std::string command;
    while (demo::receive_command(peer, command)) {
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

// The port named by `text` in decimal digits alone (0: the system picks),
// or -1 when it names none.
long port_of(const char* text) {
    const long port = net::decimal_number(text, 65535);
    return port <= 65535 ? port : -1;
}

void print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void print_usage() {
    print(demo::usage_before_name);
    print(demo::program_name);
    print(demo::usage_after_name);
}

// --help and --version answer and end the run.
bool answered_option(const char* argument) {
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
        print_usage();
        for (std::string_view part :
             {demo::help_before_commands, demo::commands, demo::help_after_commands}) {
            print("\n");
            print(part);
        }
        std::printf("See %.*s(1).\n", int(demo::program_name.size()), demo::program_name.data());
    } else if (std::strcmp(argument, "--version") == 0) {
        print(demo::program_name);
        std::printf(" %s\n", CONSOLE_CLIENT_VERSION);
    } else {
        return false;
    }
    return true;
}

// "NAME listening on 127.0.0.1:PORT", or what kept it from listening.
void print_where(const tools::LoopbackListener& listener, long port) {
    print(demo::program_name);
    if (listener.listening()) {
        print(demo::listening_on);
        print(demo::address);
        std::printf(":%d\n", listener.port());
    } else {
        print(demo::cannot_listen_on);
        print(demo::address);
        std::printf(":%ld: %s\n", port, os::error_text(listener.error()).c_str());
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && answered_option(argv[1]))
        return 0;
    const long port = argc == 2 ? port_of(argv[1]) : -1;
    if (port < 0) {
        print_usage();
        return 1;  // as the client ends on its own usage error
    }
    net::SocketLibrary library;
    if (!library.ready())
        return 1;
    tools::LoopbackListener listener(static_cast<int>(port));
    print_where(listener, port);
    if (!listener.listening())
        return 1;

    // The memory outlives every session: main never returns, and only a
    // session's "terminate" ends the process.
    demo::Memory memory;
    for (;;) {
        Handle peer(listener.accept());
        if (peer.get() == net::invalid_socket) {
            // Every client waiting in the backlog fails the same way until
            // a connection closes: trying again at once would spin.
            if (short_of_descriptors(net::last_socket_error()))
                std::this_thread::sleep_for(descriptor_back_off);
            continue;
        }
        try {
            std::thread(serve, std::move(peer), std::ref(memory)).detach();
        } catch (const std::system_error&) {
            // No thread to be had: this client's connection is closed, and
            // the clients already connected go on.
        }
    }
}
