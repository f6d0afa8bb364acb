// What the kernel keeps for a listening socket, read back through its
// socket diagnostics (Linux's sock_diag), so that a test can check a
// listener's settings by value rather than by their effect over time.
#pragma once

namespace testing_support {

// The backlog of the TCP socket listening at 127.0.0.1:`port`, as the
// kernel took it (after reducing it to the system's largest); -1 when no
// such socket is found.
long listen_backlog(int port);

// The largest backlog the system grants (net.core.somaxconn); -1 when it
// cannot be read.
long largest_backlog();

}  // namespace testing_support
