#pragma once

#include "memory.h"
#include "reply.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace demo {

// One client's conversation with the demo machine: the radix numbers are
// reported in is the client's own (10 at the start of each connection),
// the memory is the machine's, shared with every other client. Every
// reply ends in "Ok" or is "Syntax error".
class Session {
public:
    static constexpr std::size_t longest_command = 4096;

    explicit Session(Memory& memory) : memory_(memory) {}

    Reply execute(const std::string& command);

private:
    std::string read(std::uint32_t address, std::uint32_t length) const;

    Memory& memory_;
    int radix_ = 10;
};

}  // namespace demo
