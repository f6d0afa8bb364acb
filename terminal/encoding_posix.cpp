/*
 * Puts the calling thread in the user's character locale and splits text into characters with the
 * C library's multibyte calls. A CharacterReader holds a scope for its whole life, so mbrtowc,
 * iswcntrl and wcwidth in next() follow that locale. Nested scopes must end in reverse order,
 * since each puts back the locale it found.
 */
#include "terminal/encoding.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <cwchar>
#include <cwctype>

namespace terminal {
namespace {

bool ascii_only(locale_t locale) {
    const char* codeset = nl_langinfo_l(CODESET, locale);
    return std::strcmp(codeset, "ANSI_X3.4-1968") == 0 || std::strcmp(codeset, "ASCII") == 0 ||
           std::strcmp(codeset, "US-ASCII") == 0;
}

locale_t make_user_locale() {
    locale_t own = newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (own && !ascii_only(own))
        return own;
    if (locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {
        if (own)
            freelocale(own);
        return utf8;
    }
    return own;  // ASCII after all, or null: the thread's own stays
}

// Made once; it lives as long as the process.
locale_t user_locale() {
    static const locale_t locale = make_user_locale();
    return locale;
}

}  // namespace

// Where user_locale() is null, previous_ is null too and unique_ptr never calls GiveBack, so the
// thread's locale is left as it was.
UserEncodingScope::UserEncodingScope()
    : previous_(user_locale() ? uselocale(user_locale()) : nullptr) {}

void UserEncodingScope::GiveBack::operator()(void* previous) const {
    uselocale(static_cast<locale_t>(previous));
}

bool CharacterReader::next(Character& character) {
    if (rest_.empty())
        return false;
    std::mbstate_t state{};
    wchar_t wide = 0;
    const std::size_t length = std::mbrtowc(&wide, rest_.data(), rest_.size(), &state);
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
        character = {rest_.substr(0, 1), false, false, 1};  // a byte that starts no whole character
    } else {
        const bool control = length == 0 || std::iswcntrl(static_cast<wint_t>(wide));
        const int width = wcwidth(wide);
        // A NUL byte gives length 0 but still counts as one byte; otherwise next() would never get
        // past it.
        character = {rest_.substr(0, length == 0 ? 1 : length), true, control,
                     width < 0 ? 1 : width};
    }
    rest_.remove_prefix(character.bytes.size());
    return true;
}

}  // namespace terminal
