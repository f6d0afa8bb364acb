/*
 * Reads a terminal byte by byte and hands out whole characters, or the signal, end or failure that
 * came instead. Each byte goes through the key decoder into decoded_, from which decode() builds a
 * character, with a partial one held in shift_state_ between calls. next() uses up decoded_ before
 * it waits again, so text that one byte released at once is handed out over several calls.
 */
#include "terminal/typed_keys_posix.h"

#include "terminal/prompt_signals_posix.h"

#include <unistd.h>

#include <cerrno>

namespace terminal {

TypedKeys::Read TypedKeys::next(PromptSignals& signals, wchar_t& character) {
    for (;;) {
        if (signals.take_interrupt()) {
            drop_typed();
            return Read::interrupt;
        }
        if (decode(character))
            return Read::character;
        switch (signals.wait()) {
            case PromptSignals::Event::input:
                break;
            case PromptSignals::Event::interrupt:
                drop_typed();
                return Read::interrupt;
            case PromptSignals::Event::resume:
                return Read::resume;
            case PromptSignals::Event::resize:
                return Read::resize;
            case PromptSignals::Event::failure:
                return Read::failure;
        }
        unsigned char byte;
        const ssize_t n = ::read(terminal_, &byte, 1);
        const bool interrupted = signals.take_interrupt();
        // Dropped before the new byte is fed: the other order would lose that byte, which belongs
        // to the next line.
        if (interrupted)
            drop_typed();
        if (n == 1)
            keys_.feed(byte, decoded_);
        if (interrupted)
            return Read::interrupt;
        if (n == 0)
            return Read::end;
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return Read::failure;
    }
}

void TypedKeys::drop_typed() {
    keys_.reset();
    decoded_.clear();
    shift_state_ = {};
    in_character_ = false;
}

// The next whole character of the bytes decoded so far. The bytes of a
// character that breaks off are none; the byte that broke it off is read
// again as a start, so that no character after them is lost.
bool TypedKeys::decode(wchar_t& character) {
    while (!decoded_.empty()) {
        const char byte = decoded_.front();
        const std::size_t length = std::mbrtowc(&character, &byte, 1, &shift_state_);
        const bool invalid = length == static_cast<std::size_t>(-1);
        const bool broke_off = invalid && in_character_;
        if (invalid) {
            shift_state_ = {};
            in_character_ = false;
        }
        // The byte stays at the front for another try. in_character_ is false by now, so if it
        // fails again it is erased and the loop moves on.
        if (broke_off)
            continue;
        decoded_.erase(0, 1);
        if (length == static_cast<std::size_t>(-2))
            in_character_ = true;
        else if (!invalid)
            return true;
    }
    return false;
}

}  // namespace terminal
