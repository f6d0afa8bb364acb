#include "client/destination.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string content_of(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A destination left without finish(), as an exception leaves it, writes out
// what its file still holds; the status line that hears of that write
// must still be there.
TEST(Destination, ADestinationLeftEarlyStillWritesItsFile) {
    const fs::path path =
        fs::temp_directory_path() / ("reply-destination-" + std::to_string(std::random_device{}()));
    std::ostringstream console;
    {
        client::Destination destination(path.string(), console, true);
        ASSERT_TRUE(destination.ready()) << destination.problem();
        destination.stream() << std::string(1000, 'x');
    }
    EXPECT_EQ(content_of(path), std::string(1000, 'x'));
    fs::remove(path);
}

}  // namespace
