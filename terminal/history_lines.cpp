#include "terminal/history_lines.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace terminal {
namespace {

constexpr std::size_t block_size = 64 * 1024;

// Fills `block` from `offset` on; short only where the file ends sooner
// than it said (something outside the lock cut it).
int read_block(const os::LockedFile& file, std::uint64_t offset, std::vector<char>& block) {
    std::size_t filled = 0;
    while (filled < block.size()) {
        std::size_t got = 0;
        if (int error =
                file.read_at(offset + filled, block.data() + filled, block.size() - filled, got))
            return error;
        if (got == 0)
            break;
        filled += got;
    }
    block.resize(filled);
    return 0;
}

// The lines met from the end backwards, the one being read among them:
// its end is known, its start is not yet.
class Collector {
public:
    Collector(std::size_t count, std::size_t longest, NewestLines& newest)
        : count_(count), longest_(longest), newest_(newest) {}

    // `bytes` come right before those of the line read so far.
    void add_before(const char* bytes, std::size_t length) {
        if (too_long_)
            return;
        if (line_.size() + length > longest_) {
            too_long_ = true;
            line_ = std::string();  // its memory too
            return;
        }
        line_.insert(0, bytes, length);
    }
    // The line read so far is whole; true once `count` are kept.
    bool finish_line() {
        ++newest_.counted;
        if (too_long_ || line_.empty())
            newest_.everything = false;
        else
            newest_.lines.push_front(std::move(line_));
        line_.clear();
        too_long_ = false;
        return newest_.lines.size() == count_;
    }

private:
    const std::size_t count_, longest_;
    NewestLines& newest_;
    std::string line_;
    bool too_long_ = false;
};

// The bytes of `block` from its end back: true once `count` lines are
// kept, and so there is more before them.
bool collect(const std::vector<char>& block, Collector& collector) {
    const std::string_view bytes(block.data(), block.size());
    std::size_t end = bytes.size();
    for (;;) {
        const std::size_t newline = end ? bytes.rfind('\n', end - 1) : std::string_view::npos;
        const bool found = newline != std::string_view::npos;
        const std::size_t start = found ? newline + 1 : 0;
        collector.add_before(block.data() + start, end - start);
        if (!found)
            return false;
        if (collector.finish_line())
            return true;
        end = start - 1;
    }
}

}  // namespace

int ends_whole(const os::LockedFile& file, bool& whole) {
    whole = true;
    if (file.size() == 0)
        return 0;
    char last = '\n';
    std::size_t got = 0;
    if (int error = file.read_at(file.size() - 1, &last, 1, got))
        return error;
    whole = got == 0 || last == '\n';
    return 0;
}

int read_newest_lines(const os::LockedFile& file, std::size_t count, std::size_t longest,
                      NewestLines& newest) {
    newest = NewestLines{};
    if (file.size() == 0 || count == 0)
        return 0;
    bool whole = true;
    if (int error = ends_whole(file, whole))
        return error;
    const std::uint64_t end = file.size() - (whole ? 1 : 0);  // past the last line's newline
    const std::uint64_t most = static_cast<std::uint64_t>(count) * (longest + 1);
    const std::uint64_t stop = end > most ? end - most : 0;  // no byte before it is read
    Collector collector(count, longest, newest);
    std::vector<char> block;
    for (std::uint64_t at = end; at > stop;) {
        const auto length =
            static_cast<std::size_t>(std::min<std::uint64_t>(block_size, at - stop));
        block.resize(length);
        if (int error = read_block(file, at - length, block))
            return error;
        if (block.size() < length) {
            newest.everything = false;  // the file is to be written afresh
            return 0;
        }
        if (collect(block, collector)) {
            newest.everything = false;
            return 0;
        }
        at -= length;
    }
    if (stop > 0)
        newest.everything = false;  // the line being read, and all before it, left out
    else
        collector.finish_line();  // the first line of the file
    return 0;
}

int count_newlines(const os::LockedFile& file, std::uint64_t offset, std::size_t& count) {
    count = 0;
    std::vector<char> block;
    while (offset < file.size()) {
        block.resize(block_size);
        if (int error = read_block(file, offset, block))
            return error;
        if (block.empty())
            return 0;
        count += static_cast<std::size_t>(std::count(block.begin(), block.end(), '\n'));
        offset += block.size();
    }
    return 0;
}

}  // namespace terminal
