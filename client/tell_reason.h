#pragma once

#include <iosfwd>
#include <string_view>

namespace client {

// Tells what ends or limits the run on `errors` as one line,
// "console-client: REASON", once `console` has been flushed: at a terminal,
// where both show, they read in the order of events. The line goes out in
// one write, so that nothing else can come between its pieces.
void tell_reason(std::ostream& console, std::ostream& errors, std::string_view reason);

}  // namespace client
