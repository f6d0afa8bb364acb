#include "terminal/history_file.h"

#include "os/error_text.h"
#include "terminal/history_lines.h"
#include "terminal/messages.h"

#include <utility>

namespace terminal {

HistoryFile::HistoryFile(const HistoryLocation& location)
    : path_(location.path), make_folders_(location.make_folders) {
    if (path_.empty())
        return;
    if (make_folders_) {
        if (int error = os::make_folders_for(path_)) {
            fail(told_file_failure_, messages::could_not_write_history, error);
            return;
        }
    }
    load();
}

void HistoryFile::load() {
    os::LockedFile file;
    NewestLines newest;
    int error = file.open(path_, os::LockedFile::Access::read);
    if (error == 0)
        error = read_newest_lines(file, keep, longest_line, newest);
    if (error) {
        if (!os::names_nothing(error))  // no history yet
            fail(told_file_failure_, messages::could_not_read_history, error);
        return;
    }
    lines_ = newest.lines;
    seen_ = Seen{file.mark(), file.size(), newest.counted};
    if (!newest.everything)
        trim(file, newest.lines);
}

void HistoryFile::append(const std::string& line) {
    if (line.empty() || line[0] == ' ' || line.size() > longest_line ||
        (!lines_.empty() && lines_.back() == line))
        return;
    lines_.push_back(line);
    if (lines_.size() > keep)
        lines_.pop_front();
    if (path_.empty())
        return;
    if (int error = add_to_file(line))
        fail(told_file_failure_, messages::could_not_write_history, error);
    else
        told_file_failure_ = false;
}

int HistoryFile::open_for_append(os::LockedFile& file) {
    int error = file.open(path_, os::LockedFile::Access::write);
    // The folders made at the start may have gone since.
    if (error && make_folders_ && os::names_nothing(error) && os::make_folders_for(path_) == 0)
        error = file.open(path_, os::LockedFile::Access::write);
    return error;
}

int HistoryFile::add_to_file(const std::string& line) {
    os::LockedFile file;
    if (int error = open_for_append(file))
        return error;
    if (int error = catch_up(file))
        return error;
    bool whole = true;
    if (int error = ends_whole(file, whole))
        return error;
    // A line torn by a crash (of another program) gets its end, so that
    // this one stands alone.
    const std::string text = (whole ? "" : "\n") + line + "\n";
    if (int error = file.append(text))
        return error;
    seen_.size = file.size();
    seen_.lines += whole ? 1 : 2;
    if (seen_.lines >= trim_at_) {
        NewestLines newest;
        if (int error = read_newest_lines(file, keep, longest_line, newest))
            fail(told_trim_failure_, messages::could_not_write_history, error);
        else
            trim(file, newest.lines);
    }
    return 0;
}

// Brings seen_ up to the file as it is now, reading only what other
// sessions appended since; as much as a trim needs to know when it is
// another file (a trim put it there) or shorter than it was.
int HistoryFile::catch_up(const os::LockedFile& file) {
    if (file.is(seen_.mark) && file.size() >= seen_.size) {
        std::size_t more = 0;
        if (int error = count_newlines(file, seen_.size, more))
            return error;
        seen_.lines += more;
    } else {
        NewestLines newest;
        if (int error = read_newest_lines(file, 2 * keep, longest_line, newest))
            return error;
        seen_ = Seen{file.mark(), file.size(), newest.counted};
        trim_at_ = 2 * keep;
    }
    seen_.size = file.size();
    return 0;
}

// The newest lines of the file as it is (read under its lock), so that
// the lines of every session are kept, not this one's alone. When it
// cannot be done, appends go on, and it is tried again `keep` lines on.
void HistoryFile::trim(os::LockedFile& file, const std::deque<std::string>& newest) {
    std::string text;
    for (const std::string& line : newest)
        text += line + "\n";
    os::FileMark fresh;
    if (int error = file.replace(text, fresh)) {
        fail(told_trim_failure_, messages::could_not_write_history, error);
        trim_at_ = seen_.lines + keep;
        return;
    }
    told_trim_failure_ = false;
    seen_ = Seen{std::move(fresh), text.size(), newest.size()};
    trim_at_ = 2 * keep;
}

void HistoryFile::fail(bool& told, std::string_view what, int error) {
    if (told)
        return;
    told = true;
    const std::string reason = error == os::not_a_regular_file
                                   ? std::string(messages::not_a_regular_file)
                                   : os::error_text(os::platform_code(error));
    if (!warning_.empty())
        warning_ += '\n';
    warning_ += messages::about_file(what, path_, reason);
}

std::string HistoryFile::take_warning() {
    return std::exchange(warning_, {});
}

}  // namespace terminal
