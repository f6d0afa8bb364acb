/*
 * Puts a ready list behind Reply's by-index function, which owns the list and returns copies.
 */
#include "reply.h"

namespace demo {

Reply Reply::of(std::vector<std::string> parts, std::chrono::microseconds pause) {
    Reply reply;
    // Taken before the move below empties `parts`.
    reply.count = parts.size();
    reply.part = [parts = std::move(parts)](std::size_t index) { return parts[index]; };
    reply.pause = pause;
    return reply;
}

}  // namespace demo
