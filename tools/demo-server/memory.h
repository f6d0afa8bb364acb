#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace demo {

// The demo machine's simulated memory. It is the machine's, not a
// client's: every client's session reads and writes the same bytes, each
// from a thread of its own, so every access holds the lock. Callers check
// that addresses lie within `size`.
class Memory {
public:
    static constexpr std::size_t size = 65536;

    void write(std::uint32_t address, std::uint8_t value);
    // `length` bytes from `address`, as one view: no write lands halfway.
    std::vector<std::uint8_t> read(std::uint32_t address, std::uint32_t length) const;

private:
    mutable std::mutex mutex_;
    std::array<std::uint8_t, size> bytes_{};
};

}  // namespace demo
