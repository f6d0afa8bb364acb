/*
 * Turns the bytes of a terminal into whole keys, with signals told in between, and asks the same
 * terminal where its cursor is. read_more() puts bytes into unread_, decode_unread() passes them
 * through the key decoder into keys_, and next() hands the keys out one at a time. ask_position()
 * shares read_more(), but cuts the answer out of unread_ before it is decoded as keys. What else
 * happens during that wait is held in told_ for a later next(). Ctrl-C empties the typed input at
 * every stage through drop_typed().
 */
#include "terminal/terminal_keys_posix.h"

#include "terminal/prompt_signals_posix.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace terminal {
namespace {

// How long an Esc waits for the rest of a key's sequence: an Esc then
// nothing is Esc, not the start of Alt. Terminals send a sequence whole.
constexpr int escape_wait_ms = 100;
// How long the terminal may take to say where its cursor is.
constexpr std::chrono::milliseconds answer_wait{500};

// "ESC [ ROW ; COLUMN R" at `at`, as numbers; false for anything else.
bool position_report(const std::string& text, std::size_t at, std::size_t& length, std::size_t& row,
                     std::size_t& column) {
    // A number has one to six digits, which also keeps it from overflowing. ESC [ 12 ; 5 R gives a
    // length of 7, row 12 and column 5. An answer that has come only in part is refused here, and
    // tried again after the next read.
    std::size_t i = at + 2, numbers[2] = {0, 0};
    if (text.compare(at, 2, "\x1b[") != 0)
        return false;
    for (std::size_t n = 0; n < 2; ++n) {
        const std::size_t first = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - first < 6)
            numbers[n] = numbers[n] * 10 + static_cast<std::size_t>(text[i++] - '0');
        if (i == first || i == text.size() || text[i] != (n == 0 ? ';' : 'R'))
            return false;
        ++i;
    }
    length = i - at;
    row = numbers[0];
    column = numbers[1];
    return row > 0 && column > 0;
}

}  // namespace

// Clears a key half decoded and a character half read as well, so that neither joins up with what
// is typed next. told_ and answers_ stay, as they hold nothing typed.
void TerminalKeys::drop_typed() {
    decoder_.reset();
    unread_.clear();
    keys_.clear();
    shift_state_ = {};
    in_character_ = false;
}

// The bytes of a character that breaks off are none; the byte that broke
// it off is read again as a start, so that no character after them is
// lost. A byte that is no character is dropped alone.
void TerminalKeys::take_character(unsigned char byte) {
    const char c = static_cast<char>(byte);
    for (;;) {
        wchar_t wide = 0;
        const std::size_t length = std::mbrtowc(&wide, &c, 1, &shift_state_);
        // So far a valid beginning: shift_state_ holds it until the next byte.
        if (length == static_cast<std::size_t>(-2)) {
            in_character_ = true;
            return;
        }
        // The byte is tried again only if a character had been begun, and in_character_ is then
        // cleared, so the loop runs twice at most. In UTF-8, C3 followed by 41 loses the C3 and
        // gives "A".
        const bool broke_off = length == static_cast<std::size_t>(-1) && in_character_;
        in_character_ = false;
        if (length == static_cast<std::size_t>(-1)) {
            shift_state_ = {};
            if (broke_off)
                continue;
            return;
        }
        keys_.push_back(Key::typed(static_cast<char32_t>(wide)));
        return;
    }
}

void TerminalKeys::decode_unread() {
    std::vector<TypedInput> decoded;
    for (char byte : unread_)
        decoder_.feed(static_cast<unsigned char>(byte), decoded);
    // The decoder may hold back the start of a key, so unread_ can be used up without a new entry
    // in keys_; next() then goes on to wait.
    unread_.clear();
    for (const TypedInput& input : decoded) {
        if (input.is_text) {
            take_character(input.byte);
            continue;
        }
        shift_state_ = {};  // a key ends a character begun
        in_character_ = false;
        keys_.push_back(input.key);
    }
}

// False when a Ctrl-C came with the read.
bool TerminalKeys::read_more(PromptSignals& signals) {
    char bytes[64];
    const ssize_t n = ::read(terminal_, bytes, sizeof bytes);
    // Asked after the read but before its bytes are stored: the drop takes what was there earlier,
    // and the bytes of this read are kept for the next line.
    const bool interrupted = signals.take_interrupt();
    if (interrupted)
        drop_typed();
    if (n > 0)
        unread_.append(bytes, static_cast<std::size_t>(n));
    // Stored, not returned, so that next() hands out the keys it already has before it tells the
    // end or a failure. EINTR and EAGAIN just lead to another wait.
    if (!interrupted && n == 0)
        told_ = Read::ended;
    else if (!interrupted && n < 0 && errno != EINTR && errno != EAGAIN)
        told_ = Read::failure;
    return !interrupted;
}

TerminalKeys::Read TerminalKeys::next(PromptSignals& signals, int watched, Key& key) {
    for (;;) {
        if (signals.take_interrupt()) {
            drop_typed();
            return Read::interrupt;
        }
        if (told_ == Read::interrupt) {  // what came after it is the next line's
            told_.reset();
            return Read::interrupt;
        }
        if (!keys_.empty()) {
            key = keys_.front();
            keys_.pop_front();
            return Read::key;
        }
        if (!unread_.empty()) {
            decode_unread();
            continue;
        }
        // Reached with no key left to hand out: a stop, a resize or the end held here does not
        // overtake keys already read.
        if (told_) {
            const Read told = *told_;
            told_.reset();
            return told;
        }
        // The short limit applies while the decoder holds a key begun, such as an Esc; when it
        // runs out, time_out() settles what that key was.
        switch (signals.wait(watched, decoder_.waiting() ? escape_wait_ms : -1)) {
            case PromptSignals::Event::input:
                if (!read_more(signals))
                    return Read::interrupt;
                break;
            case PromptSignals::Event::timed_out: {
                std::vector<TypedInput> decoded;
                decoder_.time_out(decoded);
                for (const TypedInput& input : decoded)
                    keys_.push_back(input.key);
                break;
            }
            case PromptSignals::Event::interrupt:
                drop_typed();
                return Read::interrupt;
            case PromptSignals::Event::stop:
                return Read::stop;
            case PromptSignals::Event::resume:
                return Read::resume;
            case PromptSignals::Event::resize:
                return Read::resize;
            case PromptSignals::Event::watched:
                return Read::watched;
            case PromptSignals::Event::failure:
                return Read::failure;
        }
    }
}

std::optional<TerminalKeys::Position> TerminalKeys::take_position() {
    // Each Esc is tried in turn, since keys typed before the answer can hold some too: an arrow
    // key may send ESC [ A. Only the answer's own bytes are cut out, so the keys around it keep
    // their order.
    for (std::size_t at = unread_.find('\x1b'); at != std::string::npos;
         at = unread_.find('\x1b', at + 1)) {
        std::size_t length = 0, row = 0, column = 0;
        if (position_report(unread_, at, length, row, column)) {
            unread_.erase(at, length);
            // The terminal counts from 1 and Position from 0: row 12, column 5 becomes 11 and 4.
            return Position{row - 1, column - 1};
        }
    }
    return std::nullopt;
}

std::optional<TerminalKeys::Position> TerminalKeys::ask_position(PromptSignals& signals, int out) {
    if (!answers_ || ::write(out, "\x1b[6n", 4) != 4)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + answer_wait;
    for (;;) {
        // Looked for again after every read, so an answer split over two reads is found once its
        // last byte is in.
        if (const std::optional<Position> position = take_position())
            return position;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // Silence up to the deadline ends the asking for good, which spares later calls the
            // wait; a failure of wait() does not.
            answers_ = false;
            return std::nullopt;
        }
        // The cast cut off the part below a millisecond, so one is added: 3.7 ms left waits 4, not
        // 3, and does not wake before the deadline.
        switch (signals.wait(-1, static_cast<int>(left.count()) + 1)) {
            case PromptSignals::Event::input:
                if (!read_more(signals))
                    told_ = Read::interrupt;
                break;
            // The wait goes on after an interrupt, as the answer is still due and next() would
            // otherwise take it for keys.
            case PromptSignals::Event::interrupt:
                drop_typed();
                told_ = Read::interrupt;
                break;
            case PromptSignals::Event::stop:
                told_ = Read::stop;
                break;
            case PromptSignals::Event::resize:
                // told_ has room for one event: a resize gives way to one already held, while a
                // stop or a resume replaces it.
                told_ = told_.value_or(Read::resize);
                break;
            case PromptSignals::Event::resume:
                told_ = Read::resume;
                break;
            case PromptSignals::Event::failure:
                return std::nullopt;
            case PromptSignals::Event::timed_out:
            case PromptSignals::Event::watched:
                break;
        }
    }
}

}  // namespace terminal
