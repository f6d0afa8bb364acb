/*
 * Each call holds the lock throughout, and read hands back a copy, so its caller works on it
 * without the lock.
 */
#include "memory.h"

namespace demo {

void Memory::write(std::uint32_t address, std::uint8_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    bytes_[address] = value;
}

std::vector<std::uint8_t> Memory::read(std::uint32_t address, std::uint32_t length) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<std::uint8_t>(bytes_.begin() + address, bytes_.begin() + address + length);
}

}  // namespace demo
