#include "os/error_text.h"

namespace os {

// The words are each category's own (see the platform halves).
std::string error_text(const std::error_code& error) {
    return error ? error.message() : "unknown error";
}

}  // namespace os
