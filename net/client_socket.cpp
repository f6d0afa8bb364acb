#include "net/client_socket.h"

namespace net {

ClientSocket::ClientSocket(const std::string& host, int port) {
    if (!create())
        throw SocketException(std::string(could_not_create_socket), last_error());
    if (!connect(host, port))
        throw SocketException(std::string(could_not_connect), last_error());
}

ClientSocket& ClientSocket::operator<<(const std::string& text) {
    if (!send(text))
        throw SocketException(std::string(could_not_write_socket), last_error());
    return *this;
}

// Empty after a throw, as the chunk before is gone.
ClientSocket& ClientSocket::operator>>(std::string& text) {
    text.clear();
    std::string_view chunk;
    *this >> chunk;
    text.assign(chunk);
    return *this;
}

ClientSocket& ClientSocket::operator>>(std::string_view& text) {
    if (recv(text) == 0)
        throw SocketException(std::string(could_not_read_socket), last_error());
    return *this;
}

std::size_t ClientSocket::receive_run(char*& run) {
    const std::size_t size = recv_run(run);
    if (size == 0 && !interrupted())
        throw SocketException(std::string(could_not_read_socket), last_error());
    return size;
}

}  // namespace net
