#include "client/reply_loop.h"

#include "client/reply_relay.h"
#include "net/client_socket.h"
#include "terminal/reply_interrupt.h"
#include "terminal/status_line.h"

#include <memory>
#include <ostream>

namespace client {
namespace {

class ReplyLoop {
public:
    ReplyLoop(net::ByteSource& server, net::ReadAhead& bytes, ReplyRelay& relay,
              std::ostream& console, const ReplyInterrupts* interrupts)
        : server_(server),
          bytes_(bytes),
          relay_(relay),
          console_(console),
          interrupts_(interrupts) {}
    ~ReplyLoop() {
        if (skipping_line_)
            skipping_line_->erase();
    }
    ReplyLoop(const ReplyLoop&) = delete;
    ReplyLoop& operator=(const ReplyLoop&) = delete;

    ReplyEnd run();

private:
    bool take_held();
    void write_out();
    bool wait();
    void start_skipping();
    ReplyEnd cut_off(ReplyEnd::How how);

    net::ByteSource& server_;
    net::ReadAhead& bytes_;
    ReplyRelay& relay_;
    std::ostream& console_;
    const ReplyInterrupts* interrupts_;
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
        if (!wait())
            return cut_off(ReplyEnd::How::interrupted);
        const net::ReadAhead::Received got = bytes_.receive(server_, net::Wait::yes);
        if (got == net::ReadAhead::Received::closed || got == net::ReadAhead::Received::failed)
            return cut_off(ReplyEnd::How::lost);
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

// Where Ctrl-C is caught, the wait is the loop's own: until the server
// has sent something, with Ctrl-C told on the way. False when it came a
// second time.
bool ReplyLoop::wait() {
    if (!interrupts_)
        return true;
    for (;;) {
        if (skipping_line_)
            skipping_line_->update(
                [this](double) { return terminal::skipping_status(relay_.skipped()); });
        const net::Waited waited = server_.wait(&interrupts_->interrupt.wake_up(), std::nullopt);
        if (interrupts_->interrupt.noted()) {
            if (relay_.skipping())
                return false;
            start_skipping();
        } else if (waited != net::Waited::woken) {
            return true;  // the receive tells what came, or what is wrong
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
    return {how, {}, std::nullopt};
}

}  // namespace

ReplyEnd relay_reply(net::ByteSource& server, net::ReadAhead& bytes, ReplyRelay& relay,
                     std::ostream& console, const ReplyInterrupts* interrupts) {
    return ReplyLoop(server, bytes, relay, console, interrupts).run();
}

}  // namespace client
