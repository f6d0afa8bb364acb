// The socket classes on real loopback connections. On loopback a send is
// queued at the receiver before it returns, so a test decides what a
// receive finds waiting by what it has sent.
#include "client/messages.h"
#include "client/reply_loop.h"
#include "client/reply_relay.h"
#include "net/client_socket.h"
#include "net/wake_up.h"
#include "support/loopback.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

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
        client::ReplyRelay relay(into, client::DestinationKind::file);
        std::ostringstream console;
        return client::relay_reply(*client, client->read_ahead(), relay, console);
    }

    Listener listener;
    std::unique_ptr<net::ClientSocket> client;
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
    EXPECT_EQ(e.operation(), net::SocketOperation::connect);
    EXPECT_EQ(e.code(), std::errc::connection_refused);
    EXPECT_EQ(open_descriptors(), before);
}

TEST(ClientSocket, RejectedHostTextIsAConnectionFailure) {
    Listener listener;
    EXPECT_EQ(thrown_by([&] { net::ClientSocket("127.0.0.256", listener.port()); }).description(),
              net::could_not_connect);
}

// 1,234 bytes queued whole come out as the chunks that receives of 500
// bytes would give.
TEST_F(Connected, QueuedReplyIsHandedOutInChunksOf500) {
    std::string reply = lettered(1234);
    reply[500 + 10] = '\0';
    server.send(reply);

    std::string chunk;
    *client >> chunk;
    EXPECT_EQ(chunk, reply.substr(0, 500));
    *client >> chunk;
    EXPECT_EQ(chunk, reply.substr(500, 10)) << "the NUL ends the second chunk's text only";
    *client >> chunk;
    EXPECT_EQ(chunk, reply.substr(1000));
}

// Bytes that arrive while a short piece is held join it, as a 500-byte
// receive would find them waiting beside it.
TEST_F(Connected, AShortPieceHeldFromBeforeIsToppedUpWithWhatCameSince) {
    const std::string reply = lettered(2000);
    server.send(reply.substr(0, 1300));
    std::string chunk;
    *client >> chunk >> chunk;
    server.send(reply.substr(1300));
    *client >> chunk;
    EXPECT_EQ(chunk, reply.substr(1000, 500));
    *client >> chunk;
    EXPECT_EQ(chunk, reply.substr(1500));
}

// The relay's run is what the receive operator would hand out chunk by
// chunk, and the two ways can take turns: a run handed out in part
// leaves the rest to the operator.
TEST_F(Connected, RunHoldsWhatTheReceiveOperatorWouldHandOut) {
    std::string reply(1234, 'r');
    reply[500 + 10] = '\0';
    server.send(reply);

    net::ReadAhead& bytes = client->read_ahead();
    ASSERT_EQ(bytes.receive(*client, net::Wait::yes), net::ReadAhead::Received::bytes);
    ASSERT_EQ(bytes.held(), reply.size());
    EXPECT_EQ(std::string(bytes.run(), reply.size()), reply);
    bytes.run()[-1] = 'x';  // the spare byte before the run
    bytes.hand_out(500);
    std::string chunk;
    *client >> chunk;
    EXPECT_EQ(chunk, std::string(10, 'r'));
    ASSERT_EQ(bytes.held(), 234u);
    EXPECT_EQ(std::string(bytes.run(), 234), reply.substr(1000));
    bytes.hand_out(234);

    server.close();
    EXPECT_EQ(bytes.receive(*client, net::Wait::yes), net::ReadAhead::Received::closed);
    EXPECT_FALSE(bytes.error()) << "a close has no system reason";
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
    ASSERT_EQ(end.how, client::ReplyEnd::How::lost);
    ASSERT_TRUE(end.cause);
    EXPECT_EQ(end.cause->description(), net::could_not_read_socket);
    EXPECT_EQ(end.cause->operation(), net::SocketOperation::receive);
    EXPECT_FALSE(end.cause->code());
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
    EXPECT_EQ(e.code(), std::errc::connection_reset);
}

// The NUL ends the chunk's text; the bytes after it go with the chunk.
TEST_F(Connected, ChunkTextEndsAtTheFirstNulButTheChunkDoesNot) {
    std::string chunk = "left over";
    server.send(std::string("ab\0cd", 5));
    *client >> chunk;
    EXPECT_EQ(chunk, "ab");

    server.send(std::string("\0xyz", 4));
    *client >> chunk;
    EXPECT_EQ(chunk, "");
    server.send("next");
    *client >> chunk;
    EXPECT_EQ(chunk, "next");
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
        std::error_code error;
    };
    for (const Loss& loss :
         {Loss{"close", false, {}},
          Loss{"reset", true, std::make_error_code(std::errc::connection_reset)}}) {
        SCOPED_TRACE(loss.label);
        client = std::make_unique<net::ClientSocket>("localhost", listener.port());
        server = listener.accept();
        loss.reset ? server.reset() : server.close();
        std::string chunk = "old";
        testing::internal::CaptureStdout();
        const net::SocketException e = thrown_by([&] { *client >> chunk; });
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(e.description(), net::could_not_read_socket);
        EXPECT_EQ(e.code(), loss.error);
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

// The wait on the socket ends when bytes come, when the wake-up is
// signalled (before the wait or during it), and when its limit passes;
// what was signalled is told once.
TEST_F(Connected, TheWaitEndsForBytesTheWakeUpOrItsLimit) {
    const net::WakeUp wake_up;
    ASSERT_TRUE(wake_up.valid());
    const auto no_time = std::chrono::milliseconds(0);
    EXPECT_EQ(client->wait(&wake_up, no_time), net::Waited::timed_out);
    wake_up.signal();
    wake_up.signal();
    EXPECT_EQ(client->wait(&wake_up, std::nullopt), net::Waited::woken);
    EXPECT_EQ(client->wait(&wake_up, no_time), net::Waited::timed_out);

    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        wake_up.signal();
    });
    EXPECT_EQ(client->wait(&wake_up, std::nullopt), net::Waited::woken);
    later.join();

    server.send("x");
    EXPECT_EQ(client->wait(&wake_up, std::nullopt), net::Waited::readable);
    std::string chunk;
    *client >> chunk;
    server.close();
    EXPECT_EQ(client->wait(&wake_up, std::nullopt), net::Waited::readable) << "the close";
    EXPECT_EQ(client->wait(nullptr, no_time), net::Waited::readable) << "without a wake-up";
}

}  // namespace
