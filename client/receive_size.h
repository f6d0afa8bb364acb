#pragma once

#include "os/files.h"

#include <cstddef>

namespace client {

// What one receive asks for, by what the reply's text is written to: the
// costs differ by kind (docs/bench.md has the figures that chose each).
std::size_t receive_size_for(os::OutputKind output);

}  // namespace client
