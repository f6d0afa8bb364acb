// The fuzz targets' reading of an input as the server's stream, cut into
// deliveries (see support/relay_oracle.h): most bytes stand for
// themselves, NUL, "O" and "k" among them; the top ones for the pieces the
// reply rules turn on, which would take the fuzzer long to spell, and for
// the ends of deliveries.
#pragma once

#include "support/relay_oracle.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_script {

constexpr std::uint8_t end_of_delivery = 0xf6;            // arrives when the client waits
constexpr std::uint8_t end_of_delivery_at_prompt = 0xf7;  // once it stands at the prompt
// Past this much the input adds nothing but time: the rules turn on a
// chunk's last bytes and on where a receive ends, not on a reply's length.
constexpr std::size_t most_bytes = std::size_t{1} << 16;

// `receive`: the receive size the stream is read at, which the pieces
// that end near a receive's end follow.
inline std::string piece_for(std::uint8_t byte, std::size_t receive) {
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
        case 0xf8:  // two short of a receive
            return std::string(receive - 2, 'd');
        case 0xf9:
            return std::string(3, '\0');
        case 0xfa:
            return "Syn";
        case 0xfb:
            return "tax error";
        case 0xfc:
            return "O";
        case 0xfd:
            return "k";
        case 0xfe:
            return std::string(1, '\0');
        default:
            return std::string(1 + byte % 8 * 60, 'c');
    }
}

// The stream that `data` spells, in deliveries.
inline testing_support::Script script_of(const std::uint8_t* data, std::size_t size,
                                         std::size_t receive) {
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
        const std::string piece = data[i] < 0xf0 ? std::string(1, static_cast<char>(data[i]))
                                                 : piece_for(data[i], receive);
        delivery += piece;
        total += piece.size();
    }
    if (!delivery.empty())
        script.push_back({std::move(delivery), false});
    return script;
}

}  // namespace fuzz_script
