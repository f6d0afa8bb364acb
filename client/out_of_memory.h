// Memory that cannot be had ends the run with its reason and status 1,
// wherever it was asked for, rather than by abort().
#pragma once

namespace client {

// Sets a little memory aside, which a failed allocation gives back before
// std::bad_alloc is thrown: the exception itself needs memory, and so do
// the destructors that give back what the run holds (the terminal's modes
// among them) on its way out. False when not even that could be had.
bool set_memory_aside();

// "console-client: out of memory" on standard error, once standard output
// has been flushed.
void tell_out_of_memory();

}  // namespace client
