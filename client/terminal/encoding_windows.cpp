// The Windows console is read byte by byte here: each byte is one
// character of one cell, and only the control characters are told apart.
#include "client/terminal/encoding.h"

namespace client {

UserEncodingScope::UserEncodingScope() = default;

void UserEncodingScope::GiveBack::operator()(void*) const {}

bool CharacterReader::next(Character& character) {
    if (rest_.empty())
        return false;
    const auto byte = static_cast<unsigned char>(rest_.front());
    character = {rest_.substr(0, 1), true, byte < 0x20 || byte == 0x7f, 1};
    rest_.remove_prefix(1);
    return true;
}

std::string CharacterReader::replacement() {
    return "?";
}

}  // namespace client
