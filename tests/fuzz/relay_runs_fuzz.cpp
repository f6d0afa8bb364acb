// The relay's run scan against its per-chunk path (support/relay_runs.h):
// the input is a stream of received bytes with the places where one
// receive ends marked in it, relayed reply after reply both ways, to the
// console and into a file; the two must agree byte for byte.
#include "support/relay_runs.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Bytes below 0xf0 stand for themselves (NUL, "O" and "k" among them);
// the others for what would take the fuzzer long to spell, and 0xf6 for
// the end of a receive.
constexpr std::uint8_t end_of_receive = 0xf6;

std::string piece_for(std::uint8_t byte) {
    switch (byte) {
        case 0xf0:
            return "Ok";
        case 0xf1:
            return "Syntax error";
        case 0xf2:
            return "Syntax";
        case 0xf3:
            return " error";
        case 0xf4:
            return std::string(499, 'a');
        case 0xf5:
            return std::string(500, 'b');
        default:
            return std::string(1 + byte % 8 * 60, 'c');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string stream;
    std::vector<std::size_t> receives;
    std::size_t receive = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == end_of_receive) {
            if (receive > 0)
                receives.push_back(receive);
            receive = 0;
            continue;
        }
        const std::string piece =
            data[i] < 0xf0 ? std::string(1, static_cast<char>(data[i])) : piece_for(data[i]);
        stream += piece;
        receive += piece.size();
    }
    if (receive > 0)
        receives.push_back(receive);
    for (client::DestinationKind kind :
         {client::DestinationKind::console, client::DestinationKind::file}) {
        const testing_support::Relayed run = testing_support::per_run(stream, receives, kind);
        if (!run.fault.empty() || !(run == testing_support::per_chunk(stream, receives, kind)))
            std::abort();
    }
    return 0;
}
