#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// What the server sends for one command: parts sent one after another,
// each after a pause of `pause_ms`.
struct Reply {
    std::vector<std::string> parts;
    int pause_ms = 0;
    bool terminate = false;
};

// The demo server's state and commands: a radix for reporting numbers and
// 64 KiB of simulated memory. Every reply ends in "Ok" or is "Syntax error".
class DemoMachine {
public:
    static constexpr std::size_t memory_size = 65536;
    static constexpr std::size_t longest_command = 4096;

    Reply execute(const std::string& command);

private:
    std::string help() const;
    std::string read(std::uint32_t address, std::uint32_t length) const;

    int radix_ = 10;
    std::array<std::uint8_t, memory_size> memory_{};
};

}  // namespace demo
