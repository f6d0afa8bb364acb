#include "net/socket_library.h"

namespace net {

// BSD sockets need no library start-up: grant what was asked.
int start_socket_library(unsigned short requested, unsigned short* granted) {
    *granted = requested;
    return 0;
}

void stop_socket_library() {}

}  // namespace net
