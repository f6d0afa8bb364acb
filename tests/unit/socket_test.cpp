#include "net/socket.h"
#include "net/client_socket.h"
#include "net/texts.h"
#include "support/loopback.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <string>

namespace {

using testing_support::ClosedPort;
using testing_support::Connection;
using testing_support::Listener;

std::string description_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const net::SocketException& e) {
        return e.description();
    }
    return "(nothing thrown)";
}

int open_descriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

TEST(ClientSocket, SendsBareTextAndReceivesAChunk) {
    Listener listener;
    net::ClientSocket client("localhost", listener.port());
    Connection server = listener.accept();
    client << "help"
           << "more";
    EXPECT_EQ(server.read_exact(8), "helpmore");

    server.send("reply Ok");
    std::string chunk;
    client >> chunk;
    EXPECT_EQ(chunk, "reply Ok");
}

TEST(ClientSocket, PortIsTakenModulo65536) {
    Listener listener;
    net::ClientSocket client("127.0.0.1", listener.port() + 65536);
    EXPECT_TRUE(listener.accept().valid());
}

TEST(ClientSocket, RefusedConnectionThrowsAndClosesTheHandle) {
    ClosedPort nobody;
    int before = open_descriptors();
    EXPECT_EQ(description_of([&] { net::ClientSocket("localhost", nobody.port()); }),
              texts::could_not_connect);
    EXPECT_EQ(open_descriptors(), before);
}

TEST(ClientSocket, RejectedHostTextIsAConnectionFailure) {
    Listener listener;
    EXPECT_EQ(description_of([&] { net::ClientSocket("127.0.0.256", listener.port()); }),
              texts::could_not_connect);
}

TEST(ClientSocket, LongReplyComesInReceivesOfAtMost500Bytes) {
    Listener listener;
    net::ClientSocket client("localhost", listener.port());
    Connection server = listener.accept();
    std::string reply;
    for (int i = 0; reply.size() < 1234; ++i)
        reply += std::to_string(i) + ' ';
    server.send(reply);

    std::string received, chunk;
    int receives = 0;
    while (received.size() < reply.size()) {
        client >> chunk;
        EXPECT_LE(chunk.size(), 500u);
        received += chunk;
        ++receives;
    }
    EXPECT_EQ(received, reply);
    EXPECT_GE(receives, 3);
}

TEST(Socket, ChunkTextEndsAtTheFirstNulButTheCountDoesNot) {
    Listener listener;
    net::Socket socket;
    ASSERT_TRUE(socket.create());
    ASSERT_TRUE(socket.connect("localhost", listener.port()));
    Connection server = listener.accept();
    std::string chunk = "left over";

    server.send(std::string("ab\0cd", 5));
    EXPECT_EQ(socket.recv(chunk), 5);
    EXPECT_EQ(chunk, "ab");

    server.send(std::string("\0xyz", 4));
    EXPECT_EQ(socket.recv(chunk), 4);
    EXPECT_EQ(chunk, "");
}

TEST(ClientSocket, ChunkStartingWithNulIsStillAReceive) {
    Listener listener;
    net::ClientSocket client("localhost", listener.port());
    Connection server = listener.accept();
    server.send(std::string("\0z", 2));
    std::string chunk = "old";
    EXPECT_NO_THROW(client >> chunk);
    EXPECT_EQ(chunk, "");
}

TEST(ClientSocket, PeerCloseThrowsWithoutADiagnostic) {
    Listener listener;
    net::ClientSocket client("localhost", listener.port());
    listener.accept().close();
    std::string chunk = "old";
    testing::internal::CaptureStdout();
    EXPECT_EQ(description_of([&] { client >> chunk; }), texts::could_not_read_socket);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(chunk, "");
}

TEST(ClientSocket, ResetPrintsTheErrorNumberThenThrows) {
    Listener listener;
    net::ClientSocket client("localhost", listener.port());
    listener.accept().reset();
    std::string chunk;
    testing::internal::CaptureStdout();
    EXPECT_EQ(description_of([&] { client >> chunk; }), texts::could_not_read_socket);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(texts::receive_error_before_number) + std::to_string(ECONNRESET) +
                  std::string(texts::receive_error_after_number));
}

// Without a per-call guard the second send would end the process by SIGPIPE.
TEST(ClientSocket, SendAfterPeerResetThrowsAndTheProcessLives) {
    Listener listener;
    net::ClientSocket client("localhost", listener.port());
    listener.accept().reset();
    int failures = 0;
    for (int i = 0; i < 3; ++i)
        if (description_of([&] { client << "help"; }) == texts::could_not_write_socket)
            ++failures;
    EXPECT_GE(failures, 2);
}

TEST(ClientSocket, WaitHookRunsOnlyWhenTheReceiveMustWait) {
    Listener listener;
    net::ClientSocket client("localhost", listener.port());
    Connection server = listener.accept();
    int waits = 0;
    client.on_wait([&] { ++waits; });
    std::string chunk;

    server.send("ready");  // on loopback it is queued before send returns
    client >> chunk;
    EXPECT_EQ(waits, 0);

    client.on_wait([&] {
        ++waits;
        server.send("late");
    });
    client >> chunk;
    EXPECT_EQ(chunk, "late");
    EXPECT_EQ(waits, 1);
}

}  // namespace
