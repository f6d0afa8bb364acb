/*
 * Words come from strerror, except for 0, which is answered here.
 */
#include "net/socket_error_text.h"

#include <cstring>

namespace net {

std::string socket_error_text(int error) {
    return error ? std::strerror(error) : "unknown error";
}

}  // namespace net
