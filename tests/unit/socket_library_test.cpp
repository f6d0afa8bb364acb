/*
 * Drives net::SocketLibrary with fake start and stop functions and counts the stops. The fakes
 * share state with the tests through file-level variables, so a test resets what it relies on
 * before it builds a library.
 */
#include "net/socket_library.h"

#include <gtest/gtest.h>

namespace {

int stops = 0;
unsigned short requested = 0;
unsigned short granting = 0;

int fails(unsigned short, unsigned short*) {
    return 1;
}
int grants(unsigned short asked, unsigned short* granted) {
    requested = asked;
    *granted = granting;
    return 0;
}
void stop() {
    ++stops;
}

TEST(SocketLibrary, FailedStartIsNotReadyAndNeedsNoStop) {
    stops = 0;
    { EXPECT_FALSE(net::SocketLibrary(fails, stop).ready()); }
    // The temporary has been destroyed by now, so a stop from its destructor would be counted too.
    EXPECT_EQ(stops, 0);
}

TEST(SocketLibrary, AsksForOneOneAndKeepsItUntilTheEnd) {
    stops = 0;
    granting = 0x0101;
    {
        net::SocketLibrary library(grants, stop);
        EXPECT_TRUE(library.ready());
        EXPECT_EQ(requested, 0x0101);
        EXPECT_EQ(stops, 0);
    }
    EXPECT_EQ(stops, 1);
}

TEST(SocketLibrary, OtherGrantedVersionsAreShutDownAtOnce) {
    // 0x0001 and 0x0100 each match 0x0101 in one byte only, so comparing just half the version
    // would accept one of them.
    for (unsigned short version : {0x0202, 0x0001, 0x0100, 0x0201}) {
        stops = 0;
        granting = version;
        {
            net::SocketLibrary library(grants, stop);
            EXPECT_FALSE(library.ready()) << std::hex << version;
            // The library is still alive here, so this stop cannot come from its destructor.
            EXPECT_EQ(stops, 1);
        }
        EXPECT_EQ(stops, 1) << "stopped twice";
    }
}

#ifdef _WIN32
// Winsock's own start-up must grant what we ask for. Elsewhere there is no
// library to start, and the start only grants what was asked.
TEST(SocketLibrary, WinsockGrantsVersionOneOne) {
    net::SocketLibrary library;
    EXPECT_TRUE(library.ready());
}
#endif

}  // namespace
