// The read-ahead and the relay against the 500-byte oracle
// (support/relay_oracle.h): the input is the server's stream with the
// ends of its deliveries marked in it, relayed reply after reply both
// ways, to the console and into a file; the two must agree byte for byte.
#include "support/relay_oracle.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Bytes below 0xf0 stand for themselves (NUL, "O" and "k" among them);
// the others for what would take the fuzzer long to spell, and for the
// end of a delivery that arrives when the client waits (0xf6) or once it
// stands at the prompt (0xf7).
constexpr std::uint8_t end_of_delivery = 0xf6;
constexpr std::uint8_t end_of_delivery_at_prompt = 0xf7;
// Large fills make each run slow; past this much the input adds nothing.
constexpr std::size_t most_bytes = std::size_t{4} << 20;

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
        case 0xf8:  // two short of a console receive
            return std::string(client::console_receive_size - 2, 'd');
        case 0xf9:  // two short of a receive into a file
            return std::string(client::file_receive_size - 2, 'e');
        default:
            return std::string(1 + byte % 8 * 60, 'c');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_support::Script script;
    std::string delivery;
    std::size_t total = 0;
    for (std::size_t i = 0; i < size && total < most_bytes; ++i) {
        if (data[i] == end_of_delivery || data[i] == end_of_delivery_at_prompt) {
            if (!delivery.empty())
                script.push_back({std::move(delivery), data[i] == end_of_delivery_at_prompt});
            delivery.clear();
            continue;
        }
        const std::string piece =
            data[i] < 0xf0 ? std::string(1, static_cast<char>(data[i])) : piece_for(data[i]);
        delivery += piece;
        total += piece.size();
    }
    if (!delivery.empty())
        script.push_back({std::move(delivery), false});
    for (client::DestinationKind kind :
         {client::DestinationKind::console, client::DestinationKind::file}) {
        if (!(testing_support::through_the_client(script, kind) ==
              testing_support::oracle(script, kind)))
            std::abort();
    }
    return 0;
}
