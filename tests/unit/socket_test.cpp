// The socket classes on real loopback connections. On loopback a send is
// queued at the receiver before it returns, so a test decides what a
// receive finds waiting by what it has sent.
#include "net/socket.h"
#include "client/messages.h"
#include "client/reply_relay.h"
#include "net/client_socket.h"
#include "support/loopback.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>

#include <cerrno>
#include <memory>
#include <sstream>
#include <string>

namespace {

using testing_support::ClosedPort;
using testing_support::Connection;
using testing_support::Listener;

// The exception an action threw; an empty description when none was.
net::SocketException thrown_by(const std::function<void()>& action) {
    try {
        action();
    } catch (const net::SocketException& e) {
        return e;
    }
    return net::SocketException("");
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

// Bytes that show where in a reply they stand.
std::string lettered(std::size_t count) {
    std::string text(count, ' ');
    for (std::size_t i = 0; i < count; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// A client connected to a listener, and the server's side of it.
class Connected : public ::testing::Test {
protected:
    Connected() : client(std::make_unique<net::ClientSocket>("localhost", listener.port())) {}
    void SetUp() override { ASSERT_TRUE(server.valid()); }

    // One reply into a file, as the prompt loop relays it.
    client::ReplyEnd relay(std::ostringstream& into) {
        into.str("");
        return client::relay_reply(*client, into, client::DestinationKind::file);
    }

    Listener listener;
    std::unique_ptr<net::ClientSocket> client;
    Connection server = listener.accept();
};

// A bare socket, for what only its own face shows.
class BareSocket : public ::testing::Test {
protected:
    BareSocket() : connected(socket.create() && socket.connect("localhost", listener.port())) {}
    void SetUp() override { ASSERT_TRUE(connected && server.valid()); }

    Listener listener;
    net::Socket socket;
    const bool connected;
    Connection server = listener.accept();
};

TEST_F(Connected, SendsBareTextAndReceivesAChunk) {
    *client << "help"
            << "more";
    EXPECT_EQ(server.read_exact(8), "helpmore");

    server.send("reply Ok");
    std::string chunk;
    *client >> chunk;
    EXPECT_EQ(chunk, "reply Ok");
}

TEST(ClientSocket, PortIsTakenModulo65536) {
    Listener listener;
    net::ClientSocket client("127.0.0.1", listener.port() + 65536);
    EXPECT_TRUE(listener.accept().valid());
}

TEST(ClientSocket, RefusedConnectionThrowsWithItsReasonAndClosesTheHandle) {
    ClosedPort nobody;
    int before = open_descriptors();
    const net::SocketException e =
        thrown_by([&] { net::ClientSocket("localhost", nobody.port()); });
    EXPECT_EQ(e.description(), net::could_not_connect);
    EXPECT_EQ(e.error(), ECONNREFUSED);
    EXPECT_EQ(open_descriptors(), before);
}

TEST(ClientSocket, RejectedHostTextIsAConnectionFailure) {
    Listener listener;
    EXPECT_EQ(thrown_by([&] { net::ClientSocket("127.0.0.256", listener.port()); }).description(),
              net::could_not_connect);
}

// 1,234 bytes queued whole come out as the chunks that receives of 500
// bytes would give.
TEST_F(BareSocket, QueuedReplyIsHandedOutInChunksOf500) {
    std::string reply = lettered(1234);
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

// Bytes that arrive while a short piece is held join it, as a 500-byte
// receive would find them waiting beside it.
TEST_F(BareSocket, AShortPieceHeldFromBeforeIsToppedUpWithWhatCameSince) {
    const std::string reply = lettered(2000);
    server.send(reply.substr(0, 1300));
    std::string chunk;
    EXPECT_EQ(socket.recv(chunk), 500);
    EXPECT_EQ(socket.recv(chunk), 500);
    server.send(reply.substr(1300));
    EXPECT_EQ(socket.recv(chunk), 500);
    EXPECT_EQ(chunk, reply.substr(1000, 500));
    EXPECT_EQ(socket.recv(chunk), 500);
    EXPECT_EQ(chunk, reply.substr(1500));
}

// The relay's run is what recv would hand out chunk by chunk, and the two
// ways can take turns: a run handed out in part leaves the rest to recv.
TEST_F(BareSocket, RunHoldsWhatRecvWouldHandOut) {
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
    EXPECT_EQ(socket.last_error(), 0) << "a close has no system reason";
}

// What was read ahead past a reply's end is the next reply's beginning,
// and its chunks are cut from that beginning as the server's bytes keep
// coming: a 500-byte receive would have left them waiting.
TEST_F(Connected, BytesReadAheadPastOkBeginTheNextReply) {
    const std::string first = std::string(498, 'f') + "Ok";
    const std::string second = std::string(700, 's') + "Ok";
    server.send(first + second);

    std::ostringstream shown;
    EXPECT_EQ(relay(shown).prompt, messages::ok_prompt);
    EXPECT_EQ(shown.str(), first.substr(0, 498));
    EXPECT_EQ(relay(shown).prompt, messages::ok_prompt);
    EXPECT_EQ(shown.str(), second.substr(0, 700));

    // 300 bytes come with the end of a reply, the rest a moment later: the
    // next reply's first chunk is 500 bytes, not the 300 held. Held alone,
    // an "Ok" at byte 300 would end it; its real end is at byte 700.
    server.send(first + std::string(298, 'n') + "Ok");
    EXPECT_EQ(relay(shown).prompt, messages::ok_prompt);
    server.send(std::string(398, 'm') + "Ok");
    EXPECT_EQ(relay(shown).prompt, messages::ok_prompt);
    EXPECT_EQ(shown.str(), std::string(298, 'n') + "Ok" + std::string(398, 'm'));
}

// A reply that arrives whole just before the server closes is shown whole;
// only then is the loss reported.
TEST_F(Connected, ReplyBeforeACloseIsRelayedWholeFirst) {
    const std::string reply = std::string(1498, 'w') + "Ok";  // ends a 500-byte chunk
    server.send(reply + "tail");
    server.close();

    std::ostringstream shown;
    EXPECT_EQ(relay(shown).prompt, messages::ok_prompt);
    EXPECT_EQ(shown.str(), reply.substr(0, 1498));
    const client::ReplyEnd end = relay(shown);
    ASSERT_TRUE(end.lost);
    EXPECT_EQ(end.lost->description(), net::could_not_read_socket);
    EXPECT_EQ(end.lost->error(), 0);
    EXPECT_EQ(shown.str(), "tail");
}

// A reset that a top-up meets is told once the bytes before it are out.
TEST_F(Connected, AResetMetWhileToppingUpIsToldAfterTheBytesBeforeIt) {
    server.send(lettered(1300));
    std::string chunk;
    *client >> chunk >> chunk;
    server.reset();
    *client >> chunk;
    EXPECT_EQ(chunk, lettered(1300).substr(1000));
    const net::SocketException e = thrown_by([&] { *client >> chunk; });
    EXPECT_EQ(e.description(), net::could_not_read_socket);
    EXPECT_EQ(e.error(), ECONNRESET);
}

TEST_F(BareSocket, ChunkTextEndsAtTheFirstNulButTheCountDoesNot) {
    std::string chunk = "left over";

    server.send(std::string("ab\0cd", 5));
    EXPECT_EQ(socket.recv(chunk), 5);
    EXPECT_EQ(chunk, "ab");

    server.send(std::string("\0xyz", 4));
    EXPECT_EQ(socket.recv(chunk), 4);
    EXPECT_EQ(chunk, "");
}

TEST_F(Connected, ChunkStartingWithNulIsStillAReceive) {
    server.send(std::string("\0z", 2));
    std::string chunk = "old";
    EXPECT_NO_THROW(*client >> chunk);
    EXPECT_EQ(chunk, "");
}

// The connection layer writes nothing: what a failed receive tells is in
// its exception, for the client to show.
TEST_F(Connected, ALostConnectionThrowsItsReasonAndPrintsNothing) {
    struct Loss {
        const char* label;
        bool reset;
        int error;
    };
    for (const Loss loss : {Loss{"close", false, 0}, Loss{"reset", true, ECONNRESET}}) {
        SCOPED_TRACE(loss.label);
        client = std::make_unique<net::ClientSocket>("localhost", listener.port());
        server = listener.accept();
        loss.reset ? server.reset() : server.close();
        std::string chunk = "old";
        testing::internal::CaptureStdout();
        const net::SocketException e = thrown_by([&] { *client >> chunk; });
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(e.description(), net::could_not_read_socket);
        EXPECT_EQ(e.error(), loss.error);
        EXPECT_EQ(chunk, "");
    }
}

// Without a per-call guard the second send would end the process by SIGPIPE.
TEST_F(Connected, SendAfterPeerResetThrowsAndTheProcessLives) {
    server.reset();
    int failures = 0;
    for (int i = 0; i < 3; ++i)
        if (thrown_by([&] { *client << "help"; }).description() == net::could_not_write_socket)
            ++failures;
    EXPECT_GE(failures, 2);
}

// The hook runs before each receive call that may wait, and not for the
// chunks handed out of what one receive brought; when it gives the wait
// up, the run is empty and nothing is thrown. It is given the socket, for
// a wait of its own.
TEST_F(Connected, WaitHookRunsBeforeEachReceiveThatMayWait) {
    int waits = 0;
    client->on_wait([&](net::socket_handle) { return ++waits > 0; });
    std::string chunk;

    server.send(std::string(700, 'r'));
    *client >> chunk >> chunk;
    EXPECT_EQ(chunk, std::string(200, 'r'));
    EXPECT_EQ(waits, 1);

    client->on_wait([&](net::socket_handle socket) {
        ++waits;
        pollfd readable{socket, POLLIN, 0};
        return server.send("late") && ::poll(&readable, 1, -1) == 1;
    });
    char* run = nullptr;
    ASSERT_EQ(client->receive_run(run), 4u);
    EXPECT_EQ(std::string(run, 4), "late");
    EXPECT_EQ(waits, 2);
    client->hand_out(4);

    client->on_wait([](net::socket_handle) { return false; });
    EXPECT_EQ(client->receive_run(run), 0u);
}

}  // namespace
