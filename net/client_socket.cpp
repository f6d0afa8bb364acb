#include "net/client_socket.h"

namespace net {

ClientSocket::ClientSocket(const std::string& host, int port) {
    if (!create())
        throw SocketException("Could not create client socket.");
    if (!connect(host, port))
        throw SocketException("Could not bind to port.");
}

ClientSocket& ClientSocket::operator<<(const std::string& text) {
    if (!send(text))
        throw SocketException("Could not write to socket.");
    return *this;
}

ClientSocket& ClientSocket::operator>>(std::string& text) {
    if (recv(text) == 0)
        throw SocketException("Could not read from socket.");
    return *this;
}

}  // namespace net
