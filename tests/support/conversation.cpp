/*
 * Runs one client against a scripted server inside the test process and gathers what both sides
 * saw. converse() opens the listener, gives its port to the client and plays the steps on a server
 * thread, while the calling thread waits for the client to end. Both threads fill in the same
 * Outcome, but different members of it, and it is returned only after the join. The rest helps
 * tests that work with files.
 */
#include "support/conversation.h"

#include "support/client_process.h"
#include "support/row_names.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <stdlib.h>
#include <sys/stat.h>

namespace testing_support {

// Spelt out, not taken from the client's own texts: scripts read them
// byte for byte, so a test must fail when one of them changes.
const std::string hints =
    "Use decimal or C hex notation for input (0x2a)\n"
    "Return data reported according to specified radix\n"
    "Type 'help' or 'quit' to exit\n";
const std::string lost = "Exception!\nException was caught:Could not read from socket.\n\n";

void PrintTo(const Case& row, std::ostream* out) {
    *out << row.label;
}

namespace {

bool has_input_steps(const std::vector<Step>& script) {
    return std::any_of(script.begin(), script.end(), [](const Step& s) {
        return s.kind == Step::input || s.kind == Step::end_input;
    });
}

// Sends what a Queue step's connection did not take at once.
using Senders = std::vector<std::thread>;

void queue(const std::string& text, Connection& peer, Senders& senders, Outcome& outcome) {
    const std::size_t taken = peer.send_without_waiting(text);
    // settle() gives the bytes that have not left this side, so they are taken off. If 200000 of
    // 300000 bytes are taken and none stay unsent, queued is 200000 and the new thread sends the
    // other 100000. That thread owns its text but only refers to peer, so it must be joined while
    // peer lives.
    outcome.queued = taken - peer.settle();
    if (taken < text.size())
        senders.emplace_back([&peer, rest = text.substr(taken)] { peer.send(rest); });
}

void play(const Step& step, Connection& peer, ClientProcess& client, Senders& senders,
          Outcome& outcome) {
    switch (step.kind) {
        case Step::expect: {
            // A read cut short by the time limit or by the end of the connection fails the
            // comparison too. The fault is recorded and the script goes on.
            std::string got = peer.read_exact(step.text.size());
            if (got != step.text)
                outcome.faults.push_back("expected \"" + step.text + "\", got \"" + got + "\"");
            break;
        }
        case Step::send:
            // The first failed send ends the repeats, so the step records one fault at most.
            for (int i = 0; i < step.times; ++i)
                if (!peer.send(step.text)) {
                    outcome.faults.push_back("send failed");
                    break;
                }
            break;
        case Step::queue:
            queue(step.text, peer, senders, outcome);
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
        case Step::call:
            step.action(client);
            break;
    }
}

}  // namespace

Outcome converse(const std::string& input, const std::vector<Step>& script, const Launch& launch) {
    Outcome outcome;
    Listener listener;
    // The listener is already open, so the client may connect before the server thread calls
    // accept().
    ClientProcess client({std::to_string(listener.port())}, launch);
    client.write(input);
    // Without input steps the client sees the end of its input right after the typed text;
    // otherwise the script decides when.
    if (!has_input_steps(script))
        client.close_input();

    std::thread server([&] {
        Connection peer = listener.accept();
        if (!peer.valid()) {
            outcome.faults.push_back("the client never connected");
            return;
        }
        Senders senders;
        for (const Step& step : script)
            play(step, peer, client, senders, outcome);
        // The senders finish before the final read, and before peer, which they refer to, is
        // destroyed.
        for (std::thread& sender : senders)
            sender.join();
        if (peer.valid())
            outcome.unexpected = peer.read_to_end();
    });
    // A client that hangs is killed at the limit. That ends its side of the connection, so the
    // server thread stops reading and can be joined.
    outcome.status = client.wait_exit();
    server.join();
    outcome.output = client.output();
    outcome.errors = client.errors();
    outcome.peak_kib = client.peak_kib();
    return outcome;
}

mode_t mode_of(const std::string& path) {
    struct stat info {};
    // The mask drops the file type: 0100644 gives 0644.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "console-client-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a string of its own that can be
    // changed.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The form with an error code is used because an exception leaving a destructor would end the
    // program.
    std::filesystem::remove_all(path_, ignored);
}

bool TempDir::exists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::path(path_) / name);
}

std::string TempDir::read(const std::string& name) const {
    // A file that cannot be opened reads as empty; exists() tells the two apart.
    std::ifstream file(std::filesystem::path(path_) / name, std::ios::binary);
    std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return client_text(content);
}

void TempDir::write(const std::string& name, const std::string& content) const {
    // The stream is a temporary, closed at the end of this statement, so the content is written
    // out before the method returns.
    std::ofstream(std::filesystem::path(path_) / name, std::ios::binary) << content;
}

}  // namespace testing_support
