/*
 * Connects on construction and turns failed calls into SocketException. Received bytes pass
 * through ahead_, which the receive operator fills and then hands out a chunk at a time.
 */
#include "net/client_socket.h"

#include <algorithm>

namespace net {

ClientSocket::ClientSocket(const std::string& host, int port) {
    if (!create())
        throw SocketException(std::string(could_not_create_socket), SocketOperation::create,
                              last_error());
    if (!connect(host, port))
        throw SocketException(std::string(could_not_connect), SocketOperation::connect,
                              last_error());
}

ClientSocket& ClientSocket::operator<<(const std::string& text) {
    if (!send(text))
        throw SocketException(std::string(could_not_write_socket), SocketOperation::send,
                              last_error());
    return *this;
}

ClientSocket& ClientSocket::operator>>(std::string& text) {
    text.clear();
    // An end met while topping up is kept by ahead_: bytes already held go out first, and a later
    // receive() reports it.
    ahead_.top_up(*this);
    // An interrupted wait brings no bytes and simply goes round again.
    while (ahead_.held() == 0) {
        const ReadAhead::Received got = ahead_.receive(*this, Wait::yes);
        if (got == ReadAhead::Received::closed || got == ReadAhead::Received::failed)
            throw receive_failure(ahead_.error());
    }
    const std::size_t count = std::min(ReadAhead::chunk, ahead_.held());
    const std::string_view chunk(ahead_.run(), count);
    // Bytes after a NUL are dropped but still handed out: "ab", NUL, "cd" gives "ab" and uses up
    // all five.
    text.assign(chunk.substr(0, chunk.find('\0')));
    ahead_.hand_out(count);
    return *this;
}

SocketException receive_failure(const std::error_code& code) {
    return SocketException(std::string(could_not_read_socket), SocketOperation::receive, code);
}

}  // namespace net
