#include "client/out_of_memory.h"

#include "client/messages.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace client {
namespace {

// Below the C library's threshold for a mapping of its own, so that what
// is given back serves the next small allocations at once.
constexpr std::size_t reserve_size = 64 * 1024;
char* reserve = nullptr;

// Called by operator new when it finds no memory. Once the reserve is
// given back the allocation is not retried: the run is to end, not to go
// on with nothing left in reserve.
void give_back_and_fail() {
    std::free(reserve);
    reserve = nullptr;
    throw std::bad_alloc();
}

}  // namespace

// malloc, not new: even new (std::nothrow) fails by throwing within, which
// needs memory of its own.
bool set_memory_aside() {
    reserve = static_cast<char*>(std::malloc(reserve_size));
    if (!reserve)
        return false;
    std::set_new_handler(give_back_and_fail);
    return true;
}

void tell_out_of_memory() {
    std::fflush(stdout);
    std::fprintf(stderr, "%.*s%.*s\n", int(messages::reason_prefix.size()),
                 messages::reason_prefix.data(), int(messages::out_of_memory.size()),
                 messages::out_of_memory.data());
}

}  // namespace client
