#pragma once

#include "tools/loopback/loopback_listener.h"

#include <thread>
#include <vector>

namespace bench {

// Answers "big N" with N bytes of text and "Ok", then closes; answers
// every other receive with "Ok" until the client leaves. One client at a
// time, on a thread of its own that can be pinned to a CPU.
class BenchServer {
public:
    BenchServer();
    ~BenchServer();

    int port() const { return listener_.port(); }
    // The server thread, runnable on `cpu` alone, or (-1) where it was at start.
    void pin(int cpu);

private:
    void serve();
    void converse(net::socket_handle peer);

    tools::LoopbackListener listener_;
    std::vector<char> text_ = std::vector<char>(65536);
    std::thread thread_;
};

}  // namespace bench
