// console-client-demo-server PORT: a small command server on 127.0.0.1 for trying the
// console client by hand. Serves one client at a time until "terminate".
// PORT 0 picks a free port; the first line printed names the port taken.
#include "demo_machine.h"
#include "net/loopback_listener.h"
#include "net/platform.h"
#include "net/socket_library.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Owns an accepted socket.
class Handle {
public:
    explicit Handle(net::socket_handle h) : h_(h) {}
    ~Handle() {
        if (h_ != net::invalid_socket)
            net::closesocket(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    net::socket_handle get() const { return h_; }

private:
    net::socket_handle h_;
};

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
        if (n > 0 && command.size() < 4 * demo::DemoMachine::longest_command)
            command.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// Talks to one client until it leaves; true when it asked us to stop.
bool serve(net::socket_handle peer, demo::DemoMachine& machine) {
    std::string command;
    while (receive_command(peer, command)) {
        demo::Reply reply = machine.execute(command);
        for (const std::string& part : reply.parts) {
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.pause_ms));
            if (!net::send_all(peer, part.data(), part.size()))
                return false;
        }
        if (reply.terminate)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    long port = argc == 2 ? std::strtol(argv[1], &end, 10) : -1;
    if (argc != 2 || *end != '\0' || port < 0 || port > 65535) {
        std::printf("usage: console-client-demo-server PORT   (0 picks a free port)\n");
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

    demo::DemoMachine machine;
    for (;;) {
        Handle peer(listener.accept());
        if (peer.get() != net::invalid_socket && serve(peer.get(), machine))
            return 0;
    }
}
