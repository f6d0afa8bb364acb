// The redirection split, checked as properties on any line.
#include "client/redirection.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool holds) {
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const client::Redirection r = client::split_redirection(line);
    const std::size_t mark = line.find('>');
    if (mark == std::string::npos) {
        require(r.command == line && r.destination == "stdout");
        return 0;
    }
    // The command is a prefix of what stands before the first ">", and
    // only spaces were cut from it; it ends in no space.
    const std::string before = line.substr(0, mark);
    require(before.compare(0, r.command.size(), r.command) == 0);
    require(before.find_first_not_of(' ', r.command.size()) == std::string::npos);
    require(r.command.empty() || r.command.back() != ' ');
    // The destination is a suffix of what follows, with only leading spaces
    // cut; any later ">" stays in it.
    const std::string after = line.substr(mark + 1);
    require(after.size() >= r.destination.size());
    const std::size_t cut = after.size() - r.destination.size();
    require(after.compare(cut, std::string::npos, r.destination) == 0);
    require(after.find_first_not_of(' ') >= cut);
    require(r.destination.empty() || r.destination.front() != ' ');
    return 0;
}
