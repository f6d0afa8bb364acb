/*
 * Joins prefix, reason and newline in one string before writing; the final flush puts the line out
 * even if `errors` is buffered.
 */
#include "client/tell_reason.h"

#include "client/messages.h"

#include <ostream>
#include <string>

namespace client {

void tell_reason(std::ostream& console, std::ostream& errors, std::string_view reason) {
    console.flush();
    std::string line(messages::reason_prefix);
    line += reason;
    line += '\n';
    errors.write(line.data(), static_cast<std::streamsize>(line.size()));
    errors.flush();
}

}  // namespace client
