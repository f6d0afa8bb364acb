#include "terminal/keys.h"

namespace terminal {
namespace {

using Name = Key::Name;

// Where a binding holds: everywhere, or at the Windows console alone.
enum class Where { both, windows };

struct Binding {
    Key key;
    Command command;
    Where where;
};

Key named(Name name) {
    return Key::named(name);
}
Key ctrl(char32_t letter) {
    return Key::with_ctrl(letter);
}
Key alt(char32_t letter) {
    return Key::with_alt(letter);
}

// The table, as docs/usage.md shows it. Alt and a letter is bound in both
// cases, as the shells' editors bind it.
const Binding bindings[] = {
    {named(Name::enter), Command::accept, Where::both},
    {named(Name::tab), Command::complete, Where::both},
    {named(Name::left), Command::left, Where::both},
    {ctrl('b'), Command::left, Where::both},
    {named(Name::right), Command::right, Where::both},
    {ctrl('f'), Command::right, Where::both},
    {named(Name::home), Command::home, Where::both},
    {ctrl('a'), Command::home, Where::both},
    {named(Name::end), Command::end, Where::both},
    {ctrl('e'), Command::end, Where::both},
    {Key::named(Name::left, true), Command::word_left, Where::both},
    {Key::named(Name::left, false, true), Command::word_left, Where::both},
    {alt('b'), Command::word_left, Where::both},
    {alt('B'), Command::word_left, Where::both},
    {Key::named(Name::right, true), Command::word_right, Where::both},
    {Key::named(Name::right, false, true), Command::word_right, Where::both},
    {alt('f'), Command::word_right, Where::both},
    {alt('F'), Command::word_right, Where::both},
    {named(Name::backspace), Command::backspace, Where::both},
    {ctrl('h'), Command::backspace, Where::both},
    {named(Name::delete_forward), Command::delete_forward, Where::both},
    {ctrl('d'), Command::delete_or_end, Where::both},
    // At the Windows console Ctrl-Z ends the input as Ctrl-D does; on POSIX
    // it is job control, and never comes as a key.
    {ctrl('z'), Command::delete_or_end, Where::windows},
    {ctrl('u'), Command::kill_to_start, Where::both},
    {ctrl('k'), Command::kill_to_end, Where::both},
    {ctrl('w'), Command::kill_blank_back, Where::both},
    {Key::named(Name::backspace, false, true), Command::kill_word_back, Where::both},
    {Key::named(Name::backspace, true), Command::kill_word_back, Where::both},
    {alt('d'), Command::kill_word_forward, Where::both},
    {alt('D'), Command::kill_word_forward, Where::both},
    {ctrl('y'), Command::yank, Where::both},
    {ctrl('t'), Command::transpose, Where::both},
    {ctrl('_'), Command::undo, Where::both},
    {ctrl('x'), Command::ctrl_x, Where::both},
    {alt('u'), Command::upcase_word, Where::both},
    {alt('U'), Command::upcase_word, Where::both},
    {alt('l'), Command::downcase_word, Where::both},
    {alt('L'), Command::downcase_word, Where::both},
    {alt('c'), Command::capitalize_word, Where::both},
    {alt('C'), Command::capitalize_word, Where::both},
    {named(Name::up), Command::older, Where::both},
    {ctrl('p'), Command::older, Where::both},
    {named(Name::down), Command::newer, Where::both},
    {ctrl('n'), Command::newer, Where::both},
    {alt('p'), Command::older_with_prefix, Where::both},
    {alt('P'), Command::older_with_prefix, Where::both},
    {alt('n'), Command::newer_with_prefix, Where::both},
    {alt('N'), Command::newer_with_prefix, Where::both},
    {ctrl('r'), Command::search_older, Where::both},
    {ctrl('l'), Command::clear_screen, Where::both},
    // A lone Esc clears the line at the Windows console, as its users
    // expect; on POSIX it only ends a search.
    {named(Name::escape), Command::clear_line, Where::windows},
    {ctrl('c'), Command::interrupt, Where::both},
};

bool applies(Where where, Platform platform) {
    return where == Where::both || platform == Platform::windows;
}

}  // namespace

bool operator==(const Key& a, const Key& b) {
    return a.name == b.name && a.character == b.character && a.ctrl == b.ctrl && a.alt == b.alt;
}

Key control_character_key(char32_t control) {
    switch (control) {
        case 0x08:
        case 0x7F:
            return named(Name::backspace);
        case '\t':
            return named(Name::tab);
        case '\r':
        case '\n':
            return named(Name::enter);
        case 0x1B:
            return named(Name::escape);
        default:
            break;
    }
    if (control >= 1 && control <= 26)
        return ctrl(U'a' + control - 1);
    return ctrl(control + 0x40);  // NUL is Ctrl-@, 0x1F Ctrl-_
}

std::optional<Command> command_for(const Key& key, Platform platform) {
    if (key.is_text())
        return Command::insert;
    for (const Binding& binding : bindings)
        if (binding.key == key && applies(binding.where, platform))
            return binding.command;
    return std::nullopt;
}

std::optional<Command> command_after_ctrl_x(const Key& key) {
    if (key == ctrl('u'))
        return Command::undo;
    return std::nullopt;
}

}  // namespace terminal
