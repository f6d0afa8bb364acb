/*
 * Maps keys to editing actions through one table that serves both platforms. Control characters
 * are first turned into keys, with the named keys taking precedence over their Ctrl-letter twins;
 * a key is then looked up by exact equality among the rows that hold on the platform. Text skips
 * the table and is inserted. No state is kept here, so a caller that has met Ctrl-X must remember
 * it and ask the second lookup about the next key.
 */
#include "terminal/keys.h"

namespace terminal {
namespace {

using Name = Key::Name;

// Where a binding holds: everywhere, or at the Windows console alone.
enum class Where { both, windows };

// One row: the action holds only for exactly this key, modifiers included.
struct Binding {
    Key key;
    Action action;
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
Action edit(Edit edit) {
    return {Command::edit, edit};
}
// Names no edit; comparing two such actions does not look at that field.
Action does(Command command) {
    return {command};
}

// The table, as docs/usage.md shows it. Alt and a letter is bound in both
// cases, as the shells' editors bind it.
const Binding bindings[] = {
    {named(Name::enter), does(Command::accept), Where::both},
    {named(Name::tab), does(Command::complete), Where::both},
    {named(Name::left), edit(Edit::left), Where::both},
    {ctrl('b'), edit(Edit::left), Where::both},
    {named(Name::right), edit(Edit::right), Where::both},
    {ctrl('f'), edit(Edit::right), Where::both},
    {named(Name::home), edit(Edit::home), Where::both},
    {ctrl('a'), edit(Edit::home), Where::both},
    {named(Name::end), edit(Edit::end), Where::both},
    {ctrl('e'), edit(Edit::end), Where::both},
    {Key::named(Name::left, true), edit(Edit::word_left), Where::both},
    {Key::named(Name::left, false, true), edit(Edit::word_left), Where::both},
    {alt('b'), edit(Edit::word_left), Where::both},
    {alt('B'), edit(Edit::word_left), Where::both},
    {Key::named(Name::right, true), edit(Edit::word_right), Where::both},
    {Key::named(Name::right, false, true), edit(Edit::word_right), Where::both},
    {alt('f'), edit(Edit::word_right), Where::both},
    {alt('F'), edit(Edit::word_right), Where::both},
    {named(Name::backspace), edit(Edit::backspace), Where::both},
    {ctrl('h'), edit(Edit::backspace), Where::both},
    {named(Name::delete_forward), edit(Edit::delete_forward), Where::both},
    {ctrl('d'), does(Command::delete_or_end), Where::both},
    // At the Windows console Ctrl-Z ends the input as Ctrl-D does; on POSIX
    // it is job control, and never comes as a key.
    {ctrl('z'), does(Command::delete_or_end), Where::windows},
    {ctrl('u'), edit(Edit::kill_to_start), Where::both},
    {ctrl('k'), edit(Edit::kill_to_end), Where::both},
    {ctrl('w'), edit(Edit::kill_blank_back), Where::both},
    {Key::named(Name::backspace, false, true), edit(Edit::kill_word_back), Where::both},
    {Key::named(Name::backspace, true), edit(Edit::kill_word_back), Where::both},
    {alt('d'), edit(Edit::kill_word_forward), Where::both},
    {alt('D'), edit(Edit::kill_word_forward), Where::both},
    {ctrl('y'), edit(Edit::yank), Where::both},
    {ctrl('t'), edit(Edit::transpose), Where::both},
    {ctrl('_'), edit(Edit::undo), Where::both},
    {ctrl('x'), does(Command::ctrl_x), Where::both},
    {alt('u'), edit(Edit::upcase_word), Where::both},
    {alt('U'), edit(Edit::upcase_word), Where::both},
    {alt('l'), edit(Edit::downcase_word), Where::both},
    {alt('L'), edit(Edit::downcase_word), Where::both},
    {alt('c'), edit(Edit::capitalize_word), Where::both},
    {alt('C'), edit(Edit::capitalize_word), Where::both},
    {named(Name::up), edit(Edit::older), Where::both},
    {ctrl('p'), edit(Edit::older), Where::both},
    {named(Name::down), edit(Edit::newer), Where::both},
    {ctrl('n'), edit(Edit::newer), Where::both},
    {alt('p'), edit(Edit::older_with_prefix), Where::both},
    {alt('P'), edit(Edit::older_with_prefix), Where::both},
    {alt('n'), edit(Edit::newer_with_prefix), Where::both},
    {alt('N'), edit(Edit::newer_with_prefix), Where::both},
    {ctrl('r'), does(Command::search_older), Where::both},
    {ctrl('l'), does(Command::clear_screen), Where::both},
    // A lone Esc clears the line at the Windows console, as its users
    // expect; on POSIX it only ends a search.
    {named(Name::escape), edit(Edit::clear), Where::windows},
    {ctrl('c'), does(Command::interrupt), Where::both},
};

// A row for Windows alone is passed over elsewhere, which leaves Ctrl-Z and a lone Esc unbound on
// POSIX.
bool applies(Where where, Platform platform) {
    return where == Where::both || platform == Platform::windows;
}

}  // namespace

bool operator==(const Action& a, const Action& b) {
    // The edit counts only when the command is an edit; for other commands it carries no meaning
    // and must not make equal actions differ.
    return a.command == b.command && (a.command != Command::edit || a.edit == b.edit);
}

bool operator==(const Key& a, const Key& b) {
    // Every field has to agree. Ctrl-Alt-Left therefore does not fall back to the row for
    // Ctrl-Left, and a letter's two cases are different keys, which is why the Alt rows come in
    // pairs.
    return a.name == b.name && a.character == b.character && a.ctrl == b.ctrl && a.alt == b.alt;
}

Key control_character_key(char32_t control) {
    // These codes are also Ctrl with a letter (0x08 is Ctrl-H, Tab Ctrl-I, Enter Ctrl-M or
    // Ctrl-J), so they must be picked out before the general rule below. Byte 0x08 thus comes out
    // as Backspace, not as Ctrl-H.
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
    // Code 1 is Ctrl-A, and 18 gives 'a' + 17, Ctrl-R. The letter is lower case, as the table
    // writes it.
    if (control >= 1 && control <= 26)
        return ctrl(U'a' + control - 1);
    // The caller must pass a control character: nothing here checks the range.
    return ctrl(control + 0x40);  // NUL is Ctrl-@, 0x1F Ctrl-_
}

std::optional<Action> action_for(const Key& key, Platform platform) {
    if (key.is_text())
        return does(Command::insert);
    // The first matching row wins, so a second row for a key would count only where the first one
    // does not apply.
    for (const Binding& binding : bindings)
        if (binding.key == key && applies(binding.where, platform))
            return binding.action;
    // An unbound key yields no action, which is different from inserting it.
    return std::nullopt;
}

// Kept apart from the table because Ctrl-U alone already means deleting to the start of the line;
// only after Ctrl-X does it undo.
std::optional<Action> action_after_ctrl_x(const Key& key) {
    if (key == ctrl('u'))
        return edit(Edit::undo);
    return std::nullopt;
}

}  // namespace terminal
