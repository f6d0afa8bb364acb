#include "client/reply_loop.h"

#include "client/reply_relay.h"
#include "net/client_socket.h"
#include "net/time_limit.h"
#include "terminal/reply_interrupt.h"
#include "terminal/status_line.h"

#include <memory>
#include <ostream>

namespace client {
namespace {

class ReplyLoop {
public:
    ReplyLoop(net::ByteSource& server, net::ReadAhead& bytes, ReplyRelay& relay,
              std::ostream& console, const ReplyInterrupts* interrupts, net::WaitLimit limit)
        : server_(server),
          bytes_(bytes),
          relay_(relay),
          console_(console),
          interrupts_(interrupts),
          deadline_(limit) {}
    ~ReplyLoop() {
        if (skipping_line_)
            skipping_line_->erase();
    }
    ReplyLoop(const ReplyLoop&) = delete;
    ReplyLoop& operator=(const ReplyLoop&) = delete;

    ReplyEnd run();

private:
    // What the wait before a receive came to.
    enum class Waited { receive, interrupted, timed_out };

    bool take_held();
    void write_out();
    Waited wait();
    void start_skipping();
    ReplyEnd cut_off(ReplyEnd::How how);

    net::ByteSource& server_;
    net::ReadAhead& bytes_;
    ReplyRelay& relay_;
    std::ostream& console_;
    const ReplyInterrupts* interrupts_;
    net::Deadline deadline_;  // the time limit, from the last byte received
    std::unique_ptr<terminal::StatusLine> skipping_line_;  // from a Ctrl-C to the reply's end
};

// Bytes held from before this reply come first, topped up with what has
// come since.
ReplyEnd ReplyLoop::run() {
    bytes_.top_up(server_);
    for (;;) {
        if (take_held())
            return {ReplyEnd::How::ended, relay_.prompt(), std::nullopt};
        write_out();
        const Waited waited = wait();
        if (waited == Waited::interrupted)
            return cut_off(ReplyEnd::How::interrupted);
        if (waited == Waited::timed_out)
            return cut_off(ReplyEnd::How::timed_out);
        const net::ReadAhead::Received got = bytes_.receive(server_, net::Wait::yes);
        if (got == net::ReadAhead::Received::closed || got == net::ReadAhead::Received::failed)
            return cut_off(ReplyEnd::How::lost);
        if (got == net::ReadAhead::Received::bytes)
            deadline_.restart();
    }
}

// The relay takes every byte held, up to the reply's end; true once it
// has ended.
bool ReplyLoop::take_held() {
    if (bytes_.held() == 0)
        return false;
    bytes_.hand_out(relay_.take_run(bytes_.run(), bytes_.held()));
    return relay_.finished();
}

void ReplyLoop::write_out() {
    relay_.stream().flush();
    console_.flush();
}

// Where Ctrl-C is caught or a time limit is set, the wait is the loop's
// own: until the server has sent something, with Ctrl-C told on the way,
// or until the limit has passed since the last byte.
ReplyLoop::Waited ReplyLoop::wait() {
    if (!interrupts_ && !deadline_.limited())
        return Waited::receive;
    const net::WakeUp* const wake_up = interrupts_ ? &interrupts_->interrupt.wake_up() : nullptr;
    for (;;) {
        // A status line that a stop took off the screen comes back at once.
        if (interrupts_ && interrupts_->file_status)
            interrupts_->file_status->redraw_if_taken_off();
        if (skipping_line_)
            skipping_line_->update(
                [this](double) { return terminal::skipping_status(relay_.skipped()); });
        const net::Waited waited = server_.wait(wake_up, deadline_.left());
        if (interrupts_ && interrupts_->interrupt.noted()) {
            if (relay_.skipping())
                return Waited::interrupted;
            start_skipping();
        } else if (waited == net::Waited::readable || waited == net::Waited::failed) {
            return Waited::receive;  // the receive tells what came, or what is wrong
        } else if (waited == net::Waited::timed_out && deadline_.passed()) {
            return Waited::timed_out;
        }
    }
}

void ReplyLoop::start_skipping() {
    relay_.skip_rest();
    if (interrupts_->file_status)
        interrupts_->file_status->erase();
    // The status line takes a row of its own, below what was shown.
    if (relay_.kind() == DestinationKind::console && !relay_.at_row_start())
        console_ << '\n';
    skipping_line_ =
        std::make_unique<terminal::StatusLine>(console_, terminal::StatusLine::Terminal::console(),
                                               terminal::StatusLine::Clock::duration::zero());
}

ReplyEnd ReplyLoop::cut_off(ReplyEnd::How how) {
    relay_.abandon();
    write_out();
    if (how == ReplyEnd::How::lost)
        return {how, {}, net::receive_failure(bytes_.error())};
    if (how == ReplyEnd::How::timed_out)
        return {how, {}, net::receive_failure(net::time_limit_passed())};
    return {how, {}, std::nullopt};
}

}  // namespace

ReplyEnd relay_reply(net::ByteSource& server, net::ReadAhead& bytes, ReplyRelay& relay,
                     std::ostream& console, const ReplyInterrupts* interrupts,
                     net::WaitLimit limit) {
    return ReplyLoop(server, bytes, relay, console, interrupts, limit).run();
}

}  // namespace client
