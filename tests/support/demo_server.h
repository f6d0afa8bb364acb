// The demo server as the end-to-end tests start it (DEMO_SERVER_PATH, set
// by their build).
#pragma once

#include "support/client_process.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace testing_support {

// The demo server, started on a free port, under a shell's `limit` where
// one is given ("ulimit -n 16"); stopped when the object goes.
class DemoServer {
public:
    explicit DemoServer(const std::string& limit = {})
        : process_(ClientProcess::server(
              limit.empty() ? std::vector<std::string>{DEMO_SERVER_PATH, "0"}
                            : std::vector<std::string>{"sh", "-c", limit + " && exec \"$@\"", "sh",
                                                       DEMO_SERVER_PATH, "0"})) {
        EXPECT_TRUE(process_.wait_output("\n"));
        std::smatch m;
        std::string first = process_.output();
        if (std::regex_search(first, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)\n")))
            port_ = m[1];
    }
    const std::string& port() const { return port_; }
    ClientProcess& process() { return process_; }

private:
    ClientProcess process_;
    std::string port_;
};

}  // namespace testing_support
