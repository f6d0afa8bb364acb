// The Windows console's text is in its code page: a character is one byte,
// two in a double-byte code page, or a UTF-8 sequence where the code page
// is 65001; its width is in cells, as the console draws it.
#include "terminal/cell_width.h"
#include "terminal/code_page_windows.h"
#include "terminal/encoding.h"

namespace terminal {

UserEncodingScope::UserEncodingScope() = default;

void UserEncodingScope::GiveBack::operator()(void*) const {}

bool CharacterReader::next(Character& character) {
    if (rest_.empty())
        return false;
    std::size_t length = 1;
    const std::optional<char32_t> code_point = first_character(rest_, console_code_page(), length);
    if (code_point) {
        const bool control = is_control(*code_point);
        character = {rest_.substr(0, length), true, control, control ? 1 : cell_width(*code_point)};
    } else {
        character = {rest_.substr(0, 1), false, false, 1};
    }
    rest_.remove_prefix(character.bytes.size());
    return true;
}

}  // namespace terminal
