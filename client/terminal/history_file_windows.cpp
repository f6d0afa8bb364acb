// The history file at the Windows console, kept plainly: read whole at the
// start, each line appended the moment it is entered (one write of the line
// and its newline, in append mode), in %LOCALAPPDATA%\console-client. The
// sharing between sessions of the POSIX half (its lock, its trim) is not
// made here yet.
#include "client/terminal/history_file.h"

#include "client/messages.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace client {
namespace {

void make_folders_for(const std::string& file) {
    for (std::size_t slash = file.find_first_of("\\/", 3); slash != std::string::npos;
         slash = file.find_first_of("\\/", slash + 1))
        CreateDirectoryA(file.substr(0, slash).c_str(), nullptr);
}

}  // namespace

HistoryLocation history_location(const char* chosen, const char* local_app_data, const char*) {
    if (chosen)
        return {chosen, false};
    if (local_app_data && local_app_data[0] != '\0')
        return {std::string(local_app_data) + "\\console-client\\history", true};
    return {};
}

HistoryLocation history_location_from_environment() {
    return history_location(std::getenv("CONSOLE_CLIENT_HISTORY"), std::getenv("LOCALAPPDATA"),
                            nullptr);
}

Descriptor::~Descriptor() = default;

HistoryFile::HistoryFile(const HistoryLocation& location) : path_(location.path) {
    if (path_.empty())
        return;
    if (location.make_folders)
        make_folders_for(path_);
    std::FILE* file = std::fopen(path_.c_str(), "rb");
    if (!file) {
        if (errno != ENOENT)
            fail(messages::could_not_read_history, errno);
        return;
    }
    std::string line;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        lines_.push_back(std::exchange(line, {}));
        if (lines_.size() > keep)
            lines_.pop_front();
    }
    std::fclose(file);
}

void HistoryFile::append(const std::string& line) {
    if (line.empty() || line[0] == ' ' || (!lines_.empty() && lines_.back() == line))
        return;
    lines_.push_back(line);
    if (lines_.size() > keep)
        lines_.pop_front();
    if (path_.empty() || failed_)
        return;
    const std::string whole = line + "\n";
    std::FILE* file = std::fopen(path_.c_str(), "ab");
    const bool written = file && std::fwrite(whole.data(), 1, whole.size(), file) == whole.size();
    const int error = errno;
    if (file && std::fclose(file) == 0 && written)
        return;
    fail(messages::could_not_write_history, error);
}

void HistoryFile::fail(std::string_view what, int error) {
    failed_ = true;
    warning_ = messages::about_file(what, path_, messages::reason_for(error));
}

std::string HistoryFile::take_warning() {
    return std::exchange(warning_, {});
}

}  // namespace client
