/*
 * Reads a decimal number of seconds with integers alone, so that no binary fraction can shift the
 * result. The digits on each side of the first point are handled apart and joined as milliseconds
 * at the end.
 */
#include "client/time_limit_argument.h"

#include "net/char_class.h"

#include <algorithm>

namespace client {

std::optional<std::chrono::milliseconds> read_seconds(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    const long most = static_cast<long>(longest_time_limit.count());
    const long seconds = whole.empty() ? 0 : net::decimal_number(whole, most);
    long thousandths = 0;
    bool beyond = false;  // a digit past the thousandths that is not 0
    for (std::size_t i = 0; i < fraction.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(fraction[i]);
        // A second point ends up in the fraction and is refused here.
        if (!net::is_digit(c))
            return std::nullopt;
        if (i < 3)
            thousandths = thousandths * 10 + (c - '0');
        else
            beyond = beyond || c != '0';
    }
    if (seconds < 0)
        return std::nullopt;
    // "2.5" has read 5 so far, which becomes 500 thousandths.
    for (std::size_t i = fraction.size(); i < 3; ++i)
        thousandths *= 10;
    // "2.0001" gives 2000 + 0 + 1 = 2001 ms, and "0.0001" gives 1.
    const std::chrono::milliseconds limit(static_cast<long long>(seconds) * 1000 + thousandths +
                                          (beyond ? 1 : 0));
    if (limit.count() == 0)
        return std::nullopt;
    return std::min<std::chrono::milliseconds>(limit, longest_time_limit);
}

}  // namespace client
