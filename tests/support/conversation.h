// A scripted fake command server talking to the real client: the script
// decides what the server expects, how each reply is cut into sends, and
// when the connection drops. Each step has a hard time limit.
#pragma once

#include "support/client_process.h"
#include "support/loopback.h"
#include "support/numbered_lines.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct Step {
    enum Kind { expect, send, queue, sync, pause, close, reset, input, end_input, call } kind;
    std::string text;
    int millis = 0;
    std::function<void(ClientProcess&)> action = {};
    int times = 1;  // for send: how often the text is sent
};

// The server reads exactly these bytes from the client.
inline Step Expect(std::string text) {
    return {Step::expect, std::move(text)};
}
// The server sends these bytes in one call.
inline Step Send(std::string text) {
    return {Step::send, std::move(text)};
}
// These bytes queued for the client without waiting for it to read them:
// what reaches the client's side at once (Outcome::queued) waits for its
// next receive; the rest follows from a thread of the server's own.
inline Step Queue(std::string text) {
    return {Step::queue, std::move(text)};
}
// The same bytes sent `times` times over, without holding them all.
inline Step SendRepeated(std::string text, int times) {
    return {Step::send, std::move(text), 0, {}, times};
}
// The server waits until the client's standard output shows `text`, so that
// the next send arrives in a receive of its own.
inline Step Sync(std::string text) {
    return {Step::sync, std::move(text)};
}
inline Step Pause(int millis) {
    return {Step::pause, {}, millis};
}
inline Step Close() {
    return {Step::close, {}};
}
inline Step Reset() {
    return {Step::reset, {}};
}
// Lines typed into the client only at this point of the script; with any
// input step in the script, standard input stays open until EndInput.
inline Step Input(std::string text) {
    return {Step::input, std::move(text)};
}
inline Step EndInput() {
    return {Step::end_input, {}};
}
// Runs `action` on the client at this point of the script.
inline Step Call(std::function<void(ClientProcess&)> action) {
    return {Step::call, {}, 0, std::move(action)};
}

struct Outcome {
    std::string output;               // the client's standard output
    std::string errors;               // its standard error
    int status = -1;                  // its exit status
    std::string unexpected;           // bytes the server got beyond the script
    std::vector<std::string> faults;  // steps that did not go as scripted
    long peak_kib = 0;                // the client's peak resident memory
    std::size_t queued = 0;           // what the last Queue step put at the client's side
};

// Runs the client with `input` on standard input against a server that
// follows `script`, then reads what else the client sends until it ends.
Outcome converse(const std::string& input, const std::vector<Step>& script,
                 const Launch& launch = {});

// The permission bits of the file or folder at `path`; 0 when there is none.
mode_t mode_of(const std::string& path);

// A fresh directory for one test's files, removed with its content.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    bool exists(const std::string& name) const;
    std::string read(const std::string& name) const;
    void write(const std::string& name, const std::string& content) const;

private:
    std::string path_;
};

// The three lines the client prints before it connects.
extern const std::string hints;
// What the console shows when the server has gone in the middle of a reply.
extern const std::string lost;

// One row of an end-to-end table: what is typed, how the server answers,
// and what must come of it.
struct Case {
    const char* label;
    std::string input;
    std::vector<Step> script;
    std::string shown;         // standard output after the hint lines
    int status = 0;            // the exit status
    std::string file = {};     // the file the reply goes to, if any...
    std::string content = {};  // ...and what it holds at the end
};

// Rows print as their label (and are named by row_name, see row_names.h).
void PrintTo(const Case& row, std::ostream* out);

}  // namespace testing_support
