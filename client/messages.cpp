/*
 * Builds the variable parts of failure messages: a name in quotes with its reason, and the
 * system's text for an error number, where 0 gives "unknown error".
 */
#include "client/messages.h"

#include <cstring>

namespace messages {

std::string about_file(std::string_view what, const std::string& name, std::string_view reason) {
    std::string text(what);
    text += " \"";
    text += name;
    text += "\": ";
    text += reason;
    return text;
}

std::string reason_for(int error) {
    return error ? std::strerror(error) : "unknown error";
}

}  // namespace messages
