#include "support/conversation.h"

#include "support/client_process.h"

#include <algorithm>
#include <thread>

namespace testing_support {

const std::string hints =
    "Use decimal or C hex notation for input (0x2a)\n"
    "Return data reported according to specified radix\n"
    "Type 'help' or 'quit' to exit\n";

namespace {

bool has_input_steps(const std::vector<Step>& script) {
    return std::any_of(script.begin(), script.end(), [](const Step& s) {
        return s.kind == Step::input || s.kind == Step::end_input;
    });
}

void play(const Step& step, Connection& peer, ClientProcess& client, Outcome& outcome) {
    switch (step.kind) {
    case Step::expect: {
        std::string got = peer.read_exact(step.text.size());
        if (got != step.text)
            outcome.faults.push_back("expected \"" + step.text + "\", got \"" + got + "\"");
        break;
    }
    case Step::send:
        if (!peer.send(step.text))
            outcome.faults.push_back("send failed");
        break;
    case Step::sync:
        if (!client.wait_output(step.text))
            outcome.faults.push_back("client never showed \"" + step.text + "\"");
        break;
    case Step::pause:
        std::this_thread::sleep_for(Millis(step.millis));
        break;
    case Step::close:
        peer.close();
        break;
    case Step::reset:
        peer.reset();
        break;
    case Step::input:
        client.write(step.text);
        break;
    case Step::end_input:
        client.close_input();
        break;
    }
}

}  // namespace

Outcome converse(const std::string& input, const std::vector<Step>& script) {
    Outcome outcome;
    Listener listener;
    ClientProcess client({std::to_string(listener.port())});
    client.write(input);
    if (!has_input_steps(script))
        client.close_input();

    std::thread server([&] {
        Connection peer = listener.accept();
        if (!peer.valid()) {
            outcome.faults.push_back("the client never connected");
            return;
        }
        for (const Step& step : script)
            play(step, peer, client, outcome);
        if (peer.valid())
            outcome.unexpected = peer.read_to_end();
    });
    outcome.status = client.wait_exit();
    server.join();
    outcome.output = client.output();
    return outcome;
}

}  // namespace testing_support
