#include "net/socket.h"
#include "client/reply_relay.h"
#include "net/client_socket.h"
#include "net/texts.h"
#include "support/loopback.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <sstream>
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

// A bare socket connected to a listener, and the server side of it.
class Socket : public ::testing::Test {
protected:
    Socket()
        : connected(socket.create() && socket.connect("localhost", listener.port())),
          server(listener.accept()) {}
    void SetUp() override { ASSERT_TRUE(connected && server.valid()); }

    Listener listener;
    net::Socket socket;
    const bool connected;
    Connection server;
};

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

// 1,234 bytes already queued whole (on loopback a send is queued before it
// returns) come out as the chunks that receives of 500 bytes would give.
TEST_F(Socket, QueuedReplyIsHandedOutInChunksOf500) {
    std::string reply(1234, 'r');
    for (std::size_t i = 0; i < reply.size(); ++i)
        reply[i] = static_cast<char>('a' + i % 26);
    reply[500 + 10] = '\0';
    server.send(reply);

    std::string chunk;
    EXPECT_EQ(socket.recv(chunk), 500);
    EXPECT_EQ(chunk, reply.substr(0, 500));
    EXPECT_EQ(socket.recv(chunk), 500);
    EXPECT_EQ(chunk, reply.substr(500, 10)) << "the NUL ends the second chunk's text only";
    EXPECT_EQ(socket.recv(chunk), 234);
    EXPECT_EQ(chunk, reply.substr(1000));
}

// The relay's run is what recv would hand out chunk by chunk, and the two
// ways can take turns: a run handed out in part leaves the rest to recv.
TEST_F(Socket, RunHoldsWhatRecvWouldHandOut) {
    std::string reply(1234, 'r');
    reply[500 + 10] = '\0';
    server.send(reply);

    char* run = nullptr;
    ASSERT_EQ(socket.recv_run(run), reply.size());
    EXPECT_EQ(std::string(run, reply.size()), reply);
    run[-1] = 'x';  // the spare byte before the run
    socket.hand_out(500);
    std::string chunk;
    EXPECT_EQ(socket.recv(chunk), 500);
    EXPECT_EQ(chunk, std::string(10, 'r'));
    ASSERT_EQ(socket.recv_run(run), 234u);
    EXPECT_EQ(std::string(run, 234), reply.substr(1000));
    socket.hand_out(234);

    server.close();
    EXPECT_EQ(socket.recv_run(run), 0u);
}

// What was read ahead past a reply's end is the next reply's beginning.
TEST(ClientSocket, BytesReadAheadPastOkBeginTheNextReply) {
    Listener listener;
    net::ClientSocket client("localhost", listener.port());
    Connection server = listener.accept();
    const std::string first = std::string(498, 'f') + "Ok";
    const std::string second = std::string(700, 's') + "Ok";
    server.send(first + second);

    std::ostringstream shown;
    EXPECT_EQ(client::relay_reply(client, shown, client::DestinationKind::file), texts::ok_prompt);
    EXPECT_EQ(shown.str(), first.substr(0, 498));
    shown.str("");
    EXPECT_EQ(client::relay_reply(client, shown, client::DestinationKind::file), texts::ok_prompt);
    EXPECT_EQ(shown.str(), second.substr(0, 700));
}

// A reply that arrives whole just before the server closes is shown whole;
// only then is the loss reported.
TEST(ClientSocket, ReplyBeforeACloseIsRelayedWholeFirst) {
    Listener listener;
    net::ClientSocket client("localhost", listener.port());
    Connection server = listener.accept();
    const std::string reply = std::string(1498, 'w') + "Ok";  // ends a 500-byte chunk
    server.send(reply + "tail");
    server.close();

    std::ostringstream shown;
    EXPECT_EQ(client::relay_reply(client, shown, client::DestinationKind::file), texts::ok_prompt);
    EXPECT_EQ(shown.str(), reply.substr(0, 1498));
    EXPECT_EQ(
        description_of([&] { client::relay_reply(client, shown, client::DestinationKind::file); }),
        texts::could_not_read_socket);
    EXPECT_EQ(shown.str(), reply.substr(0, 1498) + "tail");
}

TEST_F(Socket, ChunkTextEndsAtTheFirstNulButTheCountDoesNot) {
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
    const std::string line =
        "status == -1  errno == " + std::to_string(ECONNRESET) + " in Socket::recv\n";
    {
        Listener listener;
        net::ClientSocket client("localhost", listener.port());
        listener.accept().reset();
        std::string chunk;
        testing::internal::CaptureStdout();
        EXPECT_EQ(description_of([&] { client >> chunk; }), texts::could_not_read_socket);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
    }
    // With a hook, the line is the hook's to show, and nothing else prints it.
    Listener listener;
    net::ClientSocket client("localhost", listener.port());
    listener.accept().reset();
    std::string reported, chunk;
    client.on_report([&](std::string_view given) { reported = given; });
    testing::internal::CaptureStdout();
    EXPECT_EQ(description_of([&] { client >> chunk; }), texts::could_not_read_socket);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(reported, line);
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

// The hook runs before each receive call, which may wait, and not for the
// chunks handed out of what one receive brought.
TEST(ClientSocket, WaitHookRunsBeforeEachReceiveCall) {
    Listener listener;
    net::ClientSocket client("localhost", listener.port());
    Connection server = listener.accept();
    int waits = 0;
    client.on_wait([&] { ++waits; });
    std::string chunk;

    server.send(std::string(700, 'r'));  // on loopback it is queued before send returns
    client >> chunk >> chunk;
    EXPECT_EQ(chunk, std::string(200, 'r'));
    EXPECT_EQ(waits, 1);

    client.on_wait([&] {
        ++waits;
        server.send("late");
    });
    char* run = nullptr;
    ASSERT_EQ(client.receive_run(run), 4u);
    EXPECT_EQ(std::string(run, 4), "late");
    EXPECT_EQ(waits, 2);
}

}  // namespace
