#include "client/terminal/file_completion.h"

#include "client/redirection.h"
#include "client/terminal/encoding.h"
#include "client/terminal/text.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace client {
namespace {

namespace fs = std::filesystem;

struct Match {
    std::string name;
    bool folder;
};

// The entries of `folder` whose names start with `start`; hidden ones only
// when `start` asks for them.
std::vector<Match> matches_in(const fs::path& folder, std::string_view start) {
    std::vector<Match> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, start.size(), start) != 0 || (name[0] == '.' && start.empty()))
            continue;
        std::error_code no_type;
        found.push_back({name, it->is_directory(no_type)});
    }
    std::sort(found.begin(), found.end(),
              [](const Match& a, const Match& b) { return a.name < b.name; });
    return found;
}

// The longest start of `text` made of whole plain characters: where names
// agree only up to the middle of a character (the first byte of "é" and
// "è"), or on a control character, what they share before it still goes in.
std::string_view plain_start(std::string_view text) {
    CharacterReader reader(text);
    CharacterReader::Character c;
    std::size_t length = 0;
    while (reader.next(c) && c.valid && !c.control)
        length += c.bytes.size();
    return text.substr(0, length);
}

std::size_t common_length(const std::vector<Match>& matches) {
    std::size_t length = matches.front().name.size();
    for (const Match& m : matches) {
        std::size_t same = 0;
        while (same < length && same < m.name.size() && m.name[same] == matches.front().name[same])
            ++same;
        length = same;
    }
    return length;
}

}  // namespace

Completion complete_at_tab(std::string_view before_cursor, bool listing) {
    const std::size_t name = destination_start(before_cursor);
    if (name == std::string_view::npos)
        return {"\t", false, {}};
    const std::string_view typed = before_cursor.substr(name);

    const std::size_t slash = typed.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? "" : typed.substr(0, slash + 1);
    const std::string_view start = typed.substr(folder.size());
    const std::vector<Match> matches =
        matches_in(folder.empty() ? fs::path(".") : fs::path(std::string(folder)), start);
    if (matches.empty())
        return {};
    if (matches.size() == 1) {
        std::string rest = matches[0].name.substr(start.size()) + (matches[0].folder ? "/" : "");
        return is_plain_text(rest) ? Completion{rest, false, {}} : Completion{};
    }
    const std::string_view common =
        std::string_view(matches[0].name).substr(0, common_length(matches));
    Completion completion{std::string(plain_start(common.substr(start.size()))), true, {}};
    if (completion.insert.empty() && listing)
        for (const Match& m : matches)
            completion.choices.push_back(visible(m.name) + (m.folder ? "/" : ""));
    return completion;
}

}  // namespace client
