#pragma once

namespace client {

// The whole run of the console client; returns the exit status.
int run(int argc, char** argv);

}  // namespace client
