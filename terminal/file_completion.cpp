#include "terminal/file_completion.h"

#include "os/folders.h"
#include "terminal/display_text.h"
#include "terminal/encoding.h"

#include <algorithm>

namespace terminal {
namespace {

struct Match {
    std::string name;
    bool folder;
    bool exact;  // a name the line can hold as it is (see os::FolderEntry)
};

// The entries of `folder` whose names start with `start`; hidden ones only
// when `start` asks for them.
std::vector<Match> matches_in(const std::string& folder, std::string_view start) {
    std::vector<Match> found;
    for (os::FolderEntry& entry : os::folder_entries(folder)) {
        const std::string& name = entry.name;
        if (name.empty() || name.compare(0, start.size(), start) != 0 ||
            (name[0] == '.' && start.empty()))
            continue;
        found.push_back({std::move(entry.name), entry.folder, entry.exact});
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

Completion complete_at_tab(std::string_view before_cursor, std::size_t name, bool listing) {
    if (name == std::string_view::npos || name > before_cursor.size())
        return {"\t", false, {}};
    const std::string_view typed = before_cursor.substr(name);

    const std::size_t slash = typed.find_last_of(os::folder_separators);
    const std::string_view folder =
        slash == std::string_view::npos ? "" : typed.substr(0, slash + 1);
    const std::string_view start = typed.substr(folder.size());
    const std::vector<Match> matches =
        matches_in(folder.empty() ? "." : std::string(folder), start);
    if (matches.empty())
        return {};
    // Right after the mark, spaces are skipped: a name cannot begin with one.
    const bool after_mark = typed.empty();
    if (matches.size() == 1) {
        std::string rest = matches[0].name.substr(start.size()) + (matches[0].folder ? "/" : "");
        const bool can_be_typed = !(after_mark && rest[0] == ' ');
        return matches[0].exact && can_be_typed && is_plain_text(rest) ? Completion{rest, false, {}}
                                                                       : Completion{};
    }
    const std::string_view common =
        std::string_view(matches[0].name).substr(0, common_length(matches));
    Completion completion{std::string(plain_start(common.substr(start.size()))), true, {}};
    // A "?" in a name stands for a character the line cannot hold.
    const bool all_exact =
        std::all_of(matches.begin(), matches.end(), [](const Match& m) { return m.exact; });
    if (!all_exact)
        completion.insert.erase(std::min(completion.insert.find('?'), completion.insert.size()));
    if (after_mark && !completion.insert.empty() && completion.insert[0] == ' ')
        completion.insert.clear();
    if (completion.insert.empty() && listing)
        for (const Match& m : matches)
            completion.choices.push_back(visible(m.name) + (m.folder ? "/" : ""));
    return completion;
}

Completion TabPresses::press(std::string_view before_cursor, std::size_t name) {
    Completion completion = complete_at_tab(before_cursor, name, before_cursor == after_several_);
    after_several_ =
        completion.several ? std::string(before_cursor) + completion.insert : std::string();
    return completion;
}

}  // namespace terminal
