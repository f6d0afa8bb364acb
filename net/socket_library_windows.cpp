/*
 * Passes start and stop to Winsock, where each successful WSAStartup needs its WSACleanup;
 * `granted` is written only on success.
 */
#include "net/socket_library.h"

#include <winsock.h>

namespace net {

int start_socket_library(unsigned short requested, unsigned short* granted) {
    WSADATA data;
    int failed = WSAStartup(requested, &data);
    if (failed != 0)
        return failed;
    *granted = data.wVersion;
    return 0;
}

void stop_socket_library() {
    WSACleanup();
}

}  // namespace net
