/*
 * Runs a program at a pseudo-terminal and lets one test thread play the terminal's part. The
 * constructor opens the pair and spawns the program on its slave end; what the program writes then
 * goes through read_screen, which keeps the raw bytes in screen_ and feeds the same bytes to
 * model_. The waits call it in a loop until their condition holds or hard_limit has passed, so
 * output moves only while such a method runs. Two free functions stand apart: one renders bytes
 * without a terminal, one builds a shell command.
 */
#include "support/terminal.h"

#include "support/client_process.h"
#include "support/loopback.h"
#include "support/screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace testing_support {
namespace {

// Under Wine the console reads keys only while Wine's desktop runs apart
// from the terminal (see wine_desktop_windows.cpp): the program beside
// the client holds it, from the first terminal to the end of the tests.
void hold_wine_desktop() {
    // Static, so that the one desktop process outlives each Terminal and later calls return at
    // once.
    static std::unique_ptr<ClientProcess> holder;
    const std::vector<std::string> client = client_command();
    if (holder || client.size() < 2 || client[0] != "wine")
        return;
    const std::string& program = client.back();
    // The helper lies beside the client: "build/client.exe" gives "build/wine-desktop.exe".
    // Without a slash find_last_of gives npos, npos + 1 is 0, and the bare name is left.
    const std::string beside =
        program.substr(0, program.find_last_of('/') + 1) + "wine-desktop.exe";
    holder.reset(new ClientProcess(ClientProcess::server({"wine", beside})));  // not movable
    if (!holder->wait_output("ready"))
        throw std::runtime_error("Wine's desktop did not start: " + holder->errors());
}

}  // namespace

Terminal::Terminal(int port, const TerminalLaunch& launch)
    : tells_position_(launch.tells_position), model_(terminal_rows, terminal_columns) {
    if (windows_client())
        hold_wine_desktop();
    int slave = -1;
    char slave_name[128];
    // The size is there before the program starts, and is the one model_ was made with; the two
    // must agree or lines wrap at different columns.
    winsize size{terminal_rows, terminal_columns, 0, 0};
    if (openpty(&master_, &slave, slave_name, nullptr, &size) != 0)
        throw std::runtime_error("openpty failed");
    // The session is made first; a terminal it then opens becomes its
    // controlling terminal, so that Ctrl-C there is a signal.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A master left open in the child would keep the terminal from hanging up when this side
    // closes it.
    posix_spawn_file_actions_addclose(&actions, master_);
    posix_spawn_file_actions_addclose(&actions, slave);
    // The actions run in the order added: the open by name must fill descriptor 0 before it is
    // copied to 1 and 2.
    posix_spawn_file_actions_addopen(&actions, 0, slave_name, O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, 0, 1);
    posix_spawn_file_actions_adddup2(&actions, 0, 2);
    if (!launch.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, launch.directory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<std::string> changes = {"TERM=xterm", "LANG=C.UTF-8", "LC_ALL", "LC_CTYPE"};
    changes.insert(changes.end(), launch.environment.begin(), launch.environment.end());
    const std::vector<std::string> environment = environment_with(changes);
    std::vector<std::string> command = launch.command;
    // Only the client gets the port; a command of the launch's own runs word for word.
    if (command.empty()) {
        command = client_command();
        command.push_back(std::to_string(port));
    }
    pid_ = tools::spawn(command, &actions, &attributes, &environment);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(slave);
}

Terminal::~Terminal() {
    // After wait_exit the pid may have been reaped and given to another process, so it must not be
    // signalled again.
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
}

// The bytes pass through the terminal's line discipline as typed keys do: "\x03" becomes SIGINT
// while the program leaves signals on.
void Terminal::type(const std::string& keys) {
    (void)!::write(master_, keys.data(), keys.size());
}

void Terminal::resize(int rows, int columns, bool rewrap) {
    // What was drawn for the size before is taken first.
    for (pollfd ready{master_, POLLIN, 0}; ::poll(&ready, 1, 20) > 0 && read_screen();) {
    }
    // The model changes first: the ioctl sends SIGWINCH, and what the program redraws on it must
    // meet a model of the new size.
    model_.resize(rows, columns, rewrap);
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    ::ioctl(master_, TIOCSWINSZ, &size);
}

termios Terminal::mode() const {
    termios mode{};
    ::tcgetattr(master_, &mode);
    return mode;
}

// Searches the raw bytes from seen_ on and moves seen_ past the match, so each wait needs a fresh
// occurrence. With "Ok> a\r\nOk> " on the screen, two waits for "Ok> " leave seen_ at 4, then 11.
bool Terminal::wait_for(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + hard_limit;
    while (screen_.find(text, seen_) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && read_screen()) {
    }
    std::size_t at = screen_.find(text, seen_);
    if (at == std::string::npos)
        return false;
    seen_ = at + text.size();
    return true;
}

// Unlike wait_for, this looks at the drawn screen and leaves seen_ alone, so text that already
// stands there satisfies it at once.
bool Terminal::wait_until_shown(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + hard_limit;
    while (shown().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        read_screen();
    }
    return true;
}

// Counts from the bytes already taken: output still unread in the terminal when the call begins
// counts as more.
bool Terminal::wait_for_more() {
    auto deadline = std::chrono::steady_clock::now() + hard_limit;
    const std::size_t before = screen_.size();
    while (screen_.size() == before) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        read_screen();
    }
    return true;
}

bool Terminal::wait_for_editor() {
    auto deadline = std::chrono::steady_clock::now() + hard_limit;
    // Reading goes on because a program blocked on a full terminal would never get as far as
    // switching ICANON off.
    while (mode().c_lflag & ICANON) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        read_screen();
    }
    return true;
}

bool Terminal::wait_until_read() {
    // The typed keys queue on the slave's side, so the count is asked there. O_NOCTTY keeps the
    // test process from gaining a controlling terminal.
    Fd slave(::open(::ptsname(master_), O_RDWR | O_NOCTTY));
    auto deadline = std::chrono::steady_clock::now() + hard_limit;
    for (int queued = 1; slave.get() >= 0;) {
        if (::ioctl(slave.get(), FIONREAD, &queued) != 0)
            return false;
        if (queued == 0)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        read_screen();
    }
    return false;
}

int Terminal::wait_exit() {
    auto deadline = std::chrono::steady_clock::now() + hard_limit;
    // Stays -1 while the program runs; on Linux that reads as neither an exit nor a signal, so the
    // last line returns -1.
    int status = -1;
    while (::waitpid(pid_, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
        read_screen();
    // Must be set before the loop below: from here on a quiet poll makes read_screen return false,
    // which ends the draining.
    ended_ = true;
    while (read_screen()) {
    }
    // As a shell reports it: SIGKILL, 9, gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Takes what the screen shows within a short while; false at its end.
bool Terminal::read_screen() {
    pollfd ready{master_, POLLIN, 0};
    // Silence for 5 ms is no end while the program may still write, so the callers' loops go on.
    if (::poll(&ready, 1, 5) <= 0)
        return !ended_;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
        screen_.append(buffer, static_cast<std::size_t>(n));
        // The model counts from 0 and the answer from 1: a cursor at row 0, column 4 is told as
        // "\x1b[1;5R". Requests are taken off the count even when the terminal gives no answer.
        model_.write(std::string(buffer, static_cast<std::size_t>(n)));
        // Asked where the cursor is, a terminal answers at once.
        for (int asked = model_.take_position_requests(); asked > 0 && tells_position_; --asked)
            type("\x1b[" + std::to_string(model_.cursor_row() + 1) + ";" +
                 std::to_string(model_.cursor_column() + 1) + "R");
    }
    return n > 0;
}

std::vector<std::string> rendered(const std::string& written) {
    std::vector<std::string> rows(1);
    std::size_t row = 0, column = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c == '\x1b' && i + 1 < written.size() && written[i + 1] == '[') {
            const std::size_t from = i + 2;
            // Stops on the sequence's final byte, which the outer loop then steps over. Only a
            // bare K or J erases; in "\x1b[2K" the final byte is not at `from`, so it is passed
            // over.
            for (i += 2; i < written.size() && !(written[i] >= 0x40 && written[i] <= 0x7e); ++i) {
            }
            // Erased from the cursor on: to the row's end (K) or the screen's (J).
            const bool erases =
                i < written.size() && i == from && (written[i] == 'K' || written[i] == 'J');
            if (erases && rows[row].size() > column)
                rows[row].resize(column);
            if (erases && written[i] == 'J')
                rows.resize(row + 1);
        } else if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            // The column stays, as only a carriage return resets it: "ab\ncd" gives "ab" and "
            // cd", the gap filled by the padding below.
            if (++row == rows.size())
                rows.emplace_back();
        } else if (c == '\b') {
            column -= column > 0;
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            std::string& line = rows[row];
            if (line.size() <= column)
                line.resize(column + 1, ' ');
            line[column++] = c;
        }
    }
    // In a blank row nothing is found, npos + 1 is 0, and the whole row is erased.
    for (std::string& line : rows)
        line.erase(line.find_last_not_of(' ') + 1);
    return rows;
}

// The second "sh" becomes $0, so that "$@" begins with the client's first word and ends with the
// port.
std::vector<std::string> sh_around_the_client(const std::string& script, int port) {
    std::vector<std::string> command = {"sh", "-c", script, "sh"};
    for (const std::string& word : client_command())
        command.push_back(word);
    command.push_back(std::to_string(port));
    return command;
}

}  // namespace testing_support
