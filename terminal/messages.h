// The terminal's own texts, byte for byte: the history's warnings, the
// status line of a reply being skipped and the line editor's question. The conversation's are in
// client/messages.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace terminal::messages {

// The folder the history lives in, under the user's state folder.
constexpr std::string_view history_folder = "console-client";

// 'Could not write history file "NAME": REASON', and the same for a read.
constexpr std::string_view could_not_read_history = "Could not read history file";
constexpr std::string_view could_not_write_history = "Could not write history file";
// The reason when the history file is a FIFO, a device or the like.
constexpr std::string_view not_a_regular_file = "Not a regular file";

// At a terminal, Ctrl-C during a reply: the status line while the rest of
// it is read without being shown.
constexpr std::string_view skipping_reply = "Skipping the rest of the reply";
constexpr std::string_view again_to_quit = "Ctrl-C again quits";

// At a terminal, a second Tab where the names would take more than the
// screen: "Display all 2000 possibilities? (y or n)".
std::string display_all(std::size_t count);

// 'WHAT "NAME": REASON', as every message about a file reads. The name is
// data: it is shown so that it cannot steer the terminal (see
// visible_name()).
std::string about_file(std::string_view what, const std::string& name, std::string_view reason);

}  // namespace terminal::messages
