// At the Windows console Ctrl-C is not caught during a reply yet: it ends
// the client as the console's own handling does.
#include "client/terminal/reply_interrupt.h"

#include <windows.h>

namespace client {

std::unique_ptr<ReplyInterrupt> catch_reply_interrupts() {
    return nullptr;
}

void end_as_interrupted() {
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace client
