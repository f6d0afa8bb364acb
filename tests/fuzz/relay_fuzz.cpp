// The relay's scan of a run (ReplyRelay::take_run) alone, against the
// 500-byte oracle (support/relay_oracle.h): each delivery of the input's
// stream (fuzz_script.h) is one run, as a receive that brought it whole
// hands it out, its chunks cut every 500 bytes from its start; what a
// reply leaves of a run begins the next. Both ways, to the console and
// into a file, what the relay writes and the prompts it ends with must be
// the oracle's.
#include "client/reply_relay.h"
#include "fuzz_script.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The runs in turn, reply after reply; each run sits after a spare byte,
// which the relay may write into.
testing_support::Relayed taken_run_by_run(const testing_support::Script& script,
                                          client::DestinationKind kind) {
    testing_support::Relayed relayed;
    std::ostringstream out;
    auto relay = std::make_unique<client::ReplyRelay>(out, kind);
    const bool on_console = kind == client::DestinationKind::console;
    for (const testing_support::Delivery& delivery : script) {
        std::string buffer = " " + delivery.bytes;
        char* run = &buffer[1];
        std::size_t left = delivery.bytes.size();
        while (left > 0) {
            const std::size_t taken = relay->take_run(run, left);
            run += taken;
            left -= taken;
            if (!relay->finished())
                break;
            const std::string prompt(relay->prompt());
            relayed.shown.push_back(on_console ? out.str() + prompt : prompt);
            relayed.files.push_back(on_console ? std::string() : out.str());
            out.str("");
            relay = std::make_unique<client::ReplyRelay>(out, kind);
        }
    }
    relay->abandon();
    relayed.cut_off = out.str();
    return relayed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_support::Script script = fuzz_script::script_of(data, size, 16'000);
    for (testing_support::Delivery& delivery : script)
        delivery.at_prompt = false;  // each run is handed out as it came
    for (client::DestinationKind kind :
         {client::DestinationKind::console, client::DestinationKind::file}) {
        if (!(taken_run_by_run(script, kind) == testing_support::oracle(script, kind)))
            std::abort();
    }
    return 0;
}
