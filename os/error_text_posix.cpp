/*
 * Shares the generic category, so platform_code() and errno_code() give equal errors for one
 * number.
 */
#include "os/error_text.h"

namespace os {

const std::error_category& platform_category() {
    return std::generic_category();
}

}  // namespace os
