/*
 * Sets the memory reserve aside before run() can allocate, and turns a std::bad_alloc that escapes
 * it into status 1.
 */
#include "client/out_of_memory.h"
#include "client/program.h"

#include <new>

int main(int argc, char** argv) {
    if (!client::set_memory_aside()) {
        client::tell_out_of_memory();
        return 1;
    }
    try {
        return client::run(argc, argv);
    } catch (const std::bad_alloc&) {
        client::tell_out_of_memory();
        return 1;
    }
}
