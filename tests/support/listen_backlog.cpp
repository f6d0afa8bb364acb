/*
 * Asks the kernel over a netlink socket for a dump of the listening sockets and walks through the
 * answers until one matches the loopback address and port. The system's own ceiling is read
 * separately, from /proc.
 */
#include "support/listen_backlog.h"

#include "os/owned.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <fstream>

namespace testing_support {
namespace {

// Asks for every listening IPv4 TCP socket of this network namespace.
bool ask_for_listeners(int diag) {
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    // The field is a set with one bit for each state: TCP_LISTEN is 10, so this is 1024 and
    // connected sockets are left out.
    message.request.idiag_states = 1u << TCP_LISTEN;
    return ::send(diag, &message, sizeof message, 0) == static_cast<ssize_t>(sizeof message);
}

bool is_loopback_at(const inet_diag_msg& socket, int port) {
    return ntohs(socket.id.idiag_sport) == port && socket.id.idiag_src[0] == htonl(INADDR_LOOPBACK);
}

}  // namespace

long listen_backlog(int port) {
    os::Descriptor diag(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (!diag.valid() || !ask_for_listeners(diag.get()))
        return -1;
    // A dump may take several datagrams, each with several messages, hence the two loops. The
    // alignment lets the bytes be read as headers.
    alignas(nlmsghdr) char buffer[16384];
    for (;;) {
        ssize_t n = ::recv(diag.get(), buffer, sizeof buffer, 0);
        if (n <= 0)
            return -1;
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, n); h = NLMSG_NEXT(h, n)) {
            // The end of the dump means that no listener matched.
            if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR)
                return -1;
            const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
            // For a listener the kernel reports the backlog it keeps where
            // a connected socket's send queue would be.
            if (is_loopback_at(*socket, port))
                return socket->idiag_wqueue;
        }
    }
}

long largest_backlog() {
    std::ifstream setting("/proc/sys/net/core/somaxconn");
    long largest = -1;
    setting >> largest;
    // A failed parse may leave 0 in the variable, so the stream's state decides.
    return setting ? largest : -1;
}

}  // namespace testing_support
