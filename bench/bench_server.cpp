/*
 * Plays the far end of the bench's connections on a loopback socket. The constructor fills a block
 * of text, then starts a thread that accepts a client, converses until it leaves or its big reply
 * is sent, closes it and accepts the next. The destructor shuts the listener down to end that
 * loop, then joins the thread.
 */
#include "bench/bench_server.h"
#include "bench/affinity.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

BenchServer::BenchServer() {
    if (!listener_.listening()) {
        std::perror("bench server");
        std::exit(1);
    }
    for (std::size_t i = 0; i < text_.size(); ++i)
        text_[i] = i % 64 == 63 ? '\n' : "0123456789abcdef"[i % 16];
    // Started last, since serve() reads text_ without a lock.
    thread_ = std::thread([this] { serve(); });
}

BenchServer::~BenchServer() {
    // Ends the accept that the server thread waits in.
    ::shutdown(listener_.handle(), SHUT_RDWR);
    thread_.join();
}

void BenchServer::pin(int cpu) {
    pin_thread(thread_.native_handle(), cpu);
}

void BenchServer::serve() {
    for (;;) {
        net::socket_handle peer = listener_.accept();
        if (peer == net::invalid_socket)
            return;
        converse(peer);
        net::closesocket(peer);
    }
}

void BenchServer::converse(net::socket_handle peer) {
    char command[512];
    net::transfer_size n;
    while ((n = net::receive_some(peer, command, sizeof command - 1, true)) > 0) {
        // Ends the text for strncmp and atoll; the receive left room for it.
        command[n] = '\0';
        if (std::strncmp(command, "big ", 4) != 0) {
            net::send_all(peer, "Ok", 2);
            continue;
        }
        long long left = std::atoll(command + 4);
        while (left > 0) {
            // For 100,000 bytes, one piece of 65,536 and a last one of 34,464.
            std::size_t piece = static_cast<std::size_t>(
                std::min<long long>(left, static_cast<long long>(text_.size())));
            if (net::send_all(peer, text_.data(), piece))
                return;
            left -= static_cast<long long>(piece);
        }
        net::send_all(peer, "Ok", 2);
        return;
    }
}

}  // namespace bench
