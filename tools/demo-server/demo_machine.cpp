/*
 * Turns one command into its reply, changing the radix or the memory where the command asks for
 * it; both last from call to call. The text is checked for length and printable bytes, split into
 * words, and every word after the first parsed as a number before the verb is looked at. A command
 * that fits no branch falls through to the syntax error at the end.
 */
#include "demo_machine.h"

#include "net/texts.h"
#include "numbers.h"

#include <cstdio>
#include <sstream>

namespace demo {
namespace {

Reply text(std::string reply) {
    return Reply{{std::move(reply)}};
}

// A reply's text with its closing "Ok".
std::string ended(std::string text) {
    return text.append(texts::ok);
}

Reply syntax_error() {
    return text(std::string(texts::syntax_error));
}

std::vector<std::string> words_of(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A tab passes, since words_of splits at it; a newline, another control byte or a byte from 0x7F
// up refuses the whole command.
bool printable(const std::string& command) {
    for (unsigned char c : command)
        if ((c < 0x20 && c != '\t') || c >= 0x7F)
            return false;
    return true;
}

// Parses every word after the first as a number.
bool numbers_of(const std::vector<std::string>& words, std::vector<std::uint32_t>& values) {
    // words[i] lands in values[i - 1], so n[0] in execute is the first argument. A single word
    // gives true with no values, which lets a bare number through.
    for (std::size_t i = 1; i < words.size(); ++i) {
        auto value = parse_number(words[i]);
        if (!value)
            return false;
        values.push_back(*value);
    }
    return true;
}

}  // namespace

std::string DemoMachine::help() const {
    return ended(
        "Commands (numbers in decimal or C hex notation, e.g. 42 or 0x2a):\n"
        "  help               this list\n"
        "  NUMBER             report NUMBER in the current radix\n"
        "  radix 2|8|10|16    set the radix numbers are reported in\n"
        "  add A B, sub A B   report A+B, A-B (32 bits)\n"
        "  write ADDR VALUE   store the byte VALUE at ADDR (memory is 64 KiB)\n"
        "  read ADDR LEN      report LEN bytes from ADDR in hex\n"
        "  wait SECONDS       report once a second, SECONDS times (at most 60)\n"
        "  terminate          stop the server\n");
}

// Rows count from address, not from a multiple of 16: 20 bytes from 5 give a row "0005:" of 16 and
// a row "0015:" of 4. The caller must have checked the range, as memory_ is indexed unchecked.
std::string DemoMachine::read(std::uint32_t address, std::uint32_t length) const {
    std::string dump;
    char cell[16];
    for (std::uint32_t at = address; at < address + length; ++at) {
        if ((at - address) % 16 == 0) {
            std::snprintf(cell, sizeof cell, "%04x:", static_cast<unsigned>(at));
            dump += cell;
        }
        std::snprintf(cell, sizeof cell, " %02x", static_cast<unsigned>(memory_[at]));
        dump += cell;
        if ((at - address) % 16 == 15 || at + 1 == address + length)
            dump += '\n';
    }
    return ended(dump);
}

Reply DemoMachine::execute(const std::string& command) {
    if (command.size() > longest_command || !printable(command))
        return syntax_error();
    std::vector<std::string> words = words_of(command);
    std::vector<std::uint32_t> n;
    if (words.empty() || !numbers_of(words, n))
        return syntax_error();
    const std::string& verb = words[0];

    if (verb == "help" && n.empty())
        return text(help());
    if (verb == texts::terminate && n.empty()) {
        Reply reply = text(ended("Server stopping\n"));
        reply.terminate = true;
        return reply;
    }
    if (words.size() == 1)
        if (auto value = parse_number(verb))
            return text(ended(format_number(*value, radix_) + "\n"));
    if (verb == "radix" && n.size() == 1 && (n[0] == 2 || n[0] == 8 || n[0] == 10 || n[0] == 16)) {
        radix_ = static_cast<int>(n[0]);
        return text(ended("Radix " + std::to_string(radix_) + "\n"));
    }
    // Unsigned arithmetic wraps at 32 bits: "sub 1 2" yields 4294967295.
    if ((verb == "add" || verb == "sub") && n.size() == 2)
        return text(ended(format_number(verb == "add" ? n[0] + n[1] : n[0] - n[1], radix_) + "\n"));
    if (verb == "write" && n.size() == 2 && n[0] < memory_size && n[1] <= 0xFF) {
        memory_[n[0]] = static_cast<std::uint8_t>(n[1]);
        return text(ended(""));
    }
    // n[0] is known to be below memory_size before the subtraction, which therefore cannot wrap; a
    // sum n[0] + n[1] could, and would let a huge length through.
    if (verb == "read" && n.size() == 2 && n[1] >= 1 && n[0] < memory_size &&
        n[1] <= memory_size - n[0])
        return text(read(n[0], n[1]));
    if (verb == "wait" && n.size() == 1 && n[0] <= 60) {
        // Zero seconds would leave parts empty, and back() below needs at least one.
        if (n[0] == 0)
            return text(ended(""));
        Reply reply{{}, 1000};
        for (std::uint32_t s = 1; s <= n[0]; ++s)
            reply.parts.push_back("waited " + std::to_string(s) + " s\n");
        // The closing text joins the last part, so it comes with the final report and not a second
        // later.
        reply.parts.back() += texts::ok;
        return reply;
    }
    return syntax_error();
}

}  // namespace demo
