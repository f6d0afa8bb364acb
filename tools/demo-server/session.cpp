/*
 * Turns one command line into a Reply. execute refuses a line that is too long, unprintable or has
 * a word after the first that is no number, then tries the commands in turn. A command whose
 * argument count or range does not fit falls through to the syntax error at the end, so the shared
 * memory and the reply makers get checked numbers. The radix set by one call shapes the numbers
 * that later calls report.
 */
#include "session.h"

#include "bulk.h"
#include "demo_texts.h"
#include "net/protocol.h"
#include "numbers.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace demo {
namespace {

Reply text(std::string reply) {
    return Reply::of({std::move(reply)});
}

// A reply's text with its closing "Ok".
std::string ended(std::string text) {
    return text.append(protocol::ok);
}

Reply syntax_error() {
    return text(std::string(protocol::syntax_error));
}

std::vector<std::string> words_of(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool printable(const std::string& command) {
    // Unsigned, so that bytes from 0x80 up compare as large, not negative, and are refused.
    for (unsigned char c : command)
        if ((c < 0x20 && c != '\t') || c >= 0x7F)
            return false;
    return true;
}

// Parses every word after the first as a number.
bool numbers_of(const std::vector<std::string>& words, std::vector<std::uint32_t>& values) {
    // Starts past the verb, so values[0] is the first argument. On failure `values` keeps what was
    // parsed before the bad word.
    for (std::size_t i = 1; i < words.size(); ++i) {
        auto value = parse_number(words[i]);
        if (!value)
            return false;
        values.push_back(*value);
    }
    return true;
}

Reply wait(std::uint32_t seconds) {
    // Without this, zero seconds would leave the list empty, and parts.back() needs an element.
    if (seconds == 0)
        return text(ended(""));
    std::vector<std::string> parts;
    for (std::uint32_t s = 1; s <= seconds; ++s)
        parts.push_back("waited " + std::to_string(s) + " s\n");
    parts.back() += protocol::ok;
    return Reply::of(std::move(parts), std::chrono::seconds(1));
}

}  // namespace

std::string Session::read(std::uint32_t address, std::uint32_t length) const {
    const std::vector<std::uint8_t> bytes = memory_.read(address, length);
    std::string dump;
    char cell[16];
    // Rows of 16, each led by its address: 18 bytes from 0x10 give "0010:" with sixteen cells and
    // "0020:" with two.
    for (std::uint32_t i = 0; i < length; ++i) {
        if (i % 16 == 0) {
            std::snprintf(cell, sizeof cell, "%04x:", static_cast<unsigned>(address + i));
            dump += cell;
        }
        std::snprintf(cell, sizeof cell, " %02x", static_cast<unsigned>(bytes[i]));
        dump += cell;
        // A length that is a multiple of 16 meets both conditions at its last byte and still gets
        // one newline.
        if (i % 16 == 15 || i + 1 == length)
            dump += '\n';
    }
    return ended(dump);
}

Reply Session::execute(const std::string& command) {
    if (command.size() > longest_command || !printable(command))
        return syntax_error();
    std::vector<std::string> words = words_of(command);
    std::vector<std::uint32_t> n;
    if (words.empty() || !numbers_of(words, n))
        return syntax_error();
    const std::string& verb = words[0];

    if (verb == "help" && n.empty())
        return text(ended(std::string(commands)));
    if (verb == demo::terminate_word && n.empty()) {
        Reply reply = text(ended("Server stopping\n"));
        // Only marks the reply; nothing is stopped here.
        reply.terminate = true;
        return reply;
    }
    // numbers_of skipped the first word, so a lone number is recognised here: "255" after "radix
    // 16" answers "0xff".
    if (words.size() == 1)
        if (auto value = parse_number(verb))
            return text(ended(format_number(*value, radix_) + "\n"));
    if (verb == "radix" && n.size() == 1 && (n[0] == 2 || n[0] == 8 || n[0] == 10 || n[0] == 16)) {
        radix_ = static_cast<int>(n[0]);
        return text(ended("Radix " + std::to_string(radix_) + "\n"));
    }
    // Unsigned arithmetic wraps at 32 bits: "sub 0 1" answers 4294967295 in radix 10.
    if ((verb == "add" || verb == "sub") && n.size() == 2)
        return text(ended(format_number(verb == "add" ? n[0] + n[1] : n[0] - n[1], radix_) + "\n"));
    if (verb == "write" && n.size() == 2 && n[0] < Memory::size && n[1] <= 0xFF) {
        memory_.write(n[0], static_cast<std::uint8_t>(n[1]));
        return text(ended(""));
    }
    // The address is tested before the subtraction, which therefore cannot wrap, as a sum of
    // address and length could. "read 65535 1" passes, "read 65535 2" does not.
    if (verb == "read" && n.size() == 2 && n[1] >= 1 && n[0] < Memory::size &&
        n[1] <= Memory::size - n[0])
        return text(read(n[0], n[1]));
    // n[1] is looked at only when a second number was given.
    if (verb == "bulk" && (n.size() == 1 || n.size() == 2) && n[0] >= 1 &&
        n[0] <= bulk_most_mebibytes && (n.size() == 1 || n[1] <= 60))
        return bulk_reply(n[0], n.size() == 2 ? n[1] : 0);
    if (verb == "wait" && n.size() == 1 && n[0] <= 60)
        return wait(n[0]);
    return syntax_error();
}

}  // namespace demo
