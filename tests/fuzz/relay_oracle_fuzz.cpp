// The read-ahead and the relay loop the client runs, against the 500-byte
// oracle (support/relay_oracle.h): the input's first byte picks the
// receive size (whole chunks, up to 20,000 bytes: where a full receive
// ends is all that a size changes), the rest is the server's stream with
// the ends of its deliveries marked in it (fuzz_script.h), relayed reply
// after reply both ways, to the console and into a file; the two must
// agree byte for byte.
#include "fuzz_script.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t receive = net::ReadAhead::chunk * (1 + data[0] % 40);
    const testing_support::Script script = fuzz_script::script_of(data + 1, size - 1, receive);
    for (client::DestinationKind kind :
         {client::DestinationKind::console, client::DestinationKind::file}) {
        if (!(testing_support::through_the_client(script, kind, receive) ==
              testing_support::oracle(script, kind)))
            std::abort();
    }
    return 0;
}
