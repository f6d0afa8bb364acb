/*
 * Pairs a successful start with one stop: at once when another version was granted, otherwise in
 * the destructor, which goes by ready_.
 */
#include "net/socket_library.h"

namespace net {

SocketLibrary::SocketLibrary(StartFunction start, StopFunction stop) : stop_(stop) {
    unsigned short granted = 0;
    if (start(socket_library_version, &granted) != 0)
        return;
    if (granted != socket_library_version) {
        stop_();
        return;
    }
    ready_ = true;
}

SocketLibrary::~SocketLibrary() {
    if (ready_)
        stop_();
}

}  // namespace net
