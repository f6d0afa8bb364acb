// The line editor over a console of the test's own: the keys of both
// platforms, what is drawn where, and the line sent. What each platform's
// console draws of it is tested at a pseudo-terminal and under Wine.
#include "terminal/line_editor.h"
#include "client/redirection.h"
#include "support/row_names.h"
#include "support/scratch_folder.h"
#include "support/utf8.h"
#include "terminal/cell_width.h"
#include "terminal/raw_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using terminal::EditorConsole;
using terminal::Frame;
using terminal::Key;
using terminal::LineEditor;
using terminal::Platform;
using Name = Key::Name;
using Event = EditorConsole::Event;
using Kind = Event::Kind;
using Outcome = LineEditor::Outcome;

// Text as UTF-8, a byte that is no character kept as itself: what a
// terminal in a UTF-8 locale has.
std::u32string from_utf8(std::string_view bytes) {
    // Walks the bytes by lead byte. One that fails to begin a whole character is kept alone, and
    // the walk resumes at the very next byte, so one bad byte never swallows the good ones after
    // it.
    std::u32string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte tells the length. The bytes 0x80 to 0xC1 get 0, as they are either
        // continuation bytes or leads that could only begin an overlong form.
        const std::size_t size = lead < 0x80    ? 1
                                 : lead >= 0xF0 ? 4
                                 : lead >= 0xE0 ? 3
                                 : lead >= 0xC2 ? 2
                                                : 0;
        // The shift leaves just the payload bits of the lead: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For E6 97 A5 this gives 6, then 0x197, then 0x65E5.
        char32_t c = size == 1 ? lead : lead & (0x7F >> size);
        // The length is checked before the loop reads ahead, so a character cut off at the end of
        // the text is never read past it.
        bool whole = size > 0 && i + size <= bytes.size();
        for (std::size_t k = 1; whole && k < size; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            whole = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        text += whole ? c : terminal::kept_byte(lead);
        i += whole ? size : 1;
    }
    return text;
}

std::string to_utf8(std::u32string_view text) {
    std::string bytes;
    for (char32_t c : text)
        bytes += terminal::is_kept_byte(c)
                     ? std::string(1, static_cast<char>(terminal::byte_kept(c)))
                     : testing_support::utf8_of(std::u32string(1, c));
    return bytes;
}

// What the editor asked of the console, in order.
struct Seen {
    // Tests compare these strings exactly. "line" is followed by the count of cells already shown,
    // and "finish" by the text written after the line, with " below" added when a new row is
    // begun.
    std::vector<std::string> calls;  // "draw", "finish ^C", "row", "line 1", "bell", "clear"...
    // One frame for each "draw" in calls, in the same order, so the nth "draw" belongs to frames[n
    // - 1].
    std::vector<Frame> frames;
    std::vector<net::socket_handle> watched;  // what each wait for an event watched
    std::string written;
    int bells = 0;
};

// Plays back a queue of events and records what it is asked to do. The queue and the record belong
// to the caller and are held by reference, so both must outlive the console.
class FakeConsole : public EditorConsole {
public:
    FakeConsole(Platform platform, std::deque<Event>& events, Seen& seen)
        : platform_(platform), events_(events), seen_(seen) {}

    // These settings are public so that a test can change them before it reads a line.
    std::size_t width = 40, height = 24;
    // Drawing does not move this: it stays where the test put it, and only start_ follows the
    // editor's calls.
    std::size_t cursor_column = 0;  // where a line begins
    bool typed_at_once = false;     // the keys all wait to be read
    // Lowering this makes the console act as one with a smaller character set.
    char32_t highest_encoded = 0x10FFFF;

    Platform platform() const override { return platform_; }
    bool take() override { return true; }
    void give_back() override {}
    void begin_line(std::size_t shown_cells) override {
        seen_.calls.push_back("line " + std::to_string(shown_cells));
        // The cells already shown stand just left of the cursor, so the line starts that far back:
        // 16 - 1 = 15. The subtraction is unsigned, so cursor_column must be at least shown_cells.
        start_ = cursor_column - shown_cells;
    }
    void begin_row() override {
        seen_.calls.push_back("row");
        start_ = 0;
    }
    bool row_open() override { return cursor_column > 0; }
    std::size_t start_column() override { return start_; }
    std::size_t columns() override { return width; }
    std::size_t rows() override { return height; }
    // The terminal's widths are used for both platforms here. The widths of the Windows console
    // are tested with the layout.
    terminal::CellWidth cell_width() const override { return terminal::cell_width; }
    void draw(const Frame& frame) override {
        seen_.calls.push_back("draw");
        seen_.frames.push_back(frame);
    }
    // With no text after the line the record still has the blank that follows "finish", so a new
    // row alone reads "finish  below", with two blanks.
    void finish(std::u32string_view after, bool new_row) override {
        seen_.calls.push_back("finish " + to_utf8(after) + (new_row ? " below" : ""));
    }
    // Written text is gathered apart from calls, so its order relative to the draws is not
    // recorded.
    void write(std::string_view text) override { seen_.written += text; }
    void beep() override {
        seen_.calls.push_back("bell");
        ++seen_.bells;
    }
    void clear_screen() override {
        seen_.calls.push_back("clear");
        start_ = 0;
    }
    Event next(net::socket_handle watched) override {
        // Recorded before the queue is looked at, so there is one entry for every wait, even the
        // one that finds no events left.
        seen_.watched.push_back(watched);
        // A test that gives too few keys sees its input end instead of waiting forever.
        if (events_.empty())
            return {Kind::ended, {}};
        const Event event = events_.front();
        events_.pop_front();
        return event;
    }
    // False by default, so the editor sees no key waiting behind the one it has. With
    // typed_at_once it stays true until the last event is taken.
    bool keys_waiting() override { return typed_at_once && !events_.empty(); }
    std::u32string decode(std::string_view bytes) const override { return from_utf8(bytes); }
    // One character beyond the limit makes the whole text fail. Kept bytes are let through
    // whatever their code, since they go out as the bytes they were.
    std::optional<std::string> encode(std::u32string_view text) const override {
        for (char32_t c : text)
            if (c > highest_encoded && !terminal::is_kept_byte(c))
                return std::nullopt;
        return to_utf8(text);
    }

private:
    Platform platform_;
    std::deque<Event>& events_;
    Seen& seen_;
    std::size_t start_ = 0;
};

// What is typed: text, a character at a time, and keys.
struct Typed {
    // These constructors are implicit on purpose of use: a test can mix text, keys and bare events
    // in one braced list, as in {"abc", ctrl_r, Kind::watched}.
    Typed(const char* text) : events(of_text(text)) {}
    Typed(const std::string& text) : events(of_text(text)) {}
    Typed(Key key) : events{{Kind::key, key}} {}
    Typed(Kind kind) : events{{kind, {}}} {}
    static std::vector<Event> of_text(const std::string& text) {
        std::vector<Event> events;
        // A tab in the text becomes the Tab key, so it goes through completion as a pressed key
        // would. The other characters come as typed ones.
        for (char32_t c : from_utf8(text))
            events.push_back({Kind::key, c == '\t' ? Key::named(Name::tab) : Key::typed(c)});
        return events;
    }
    std::vector<Event> events;
};

// These are shared by the tests below. The one called undo is Ctrl-_, which the key table binds to
// undo on both platforms.
const Key enter = Key::named(Name::enter), up = Key::named(Name::up), down = Key::named(Name::down),
          home = Key::named(Name::home), end = Key::named(Name::end),
          esc = Key::named(Name::escape), tab = Key::named(Name::tab),
          ctrl_r = Key::with_ctrl(U'r'), ctrl_c = Key::with_ctrl(U'c'),
          ctrl_d = Key::with_ctrl(U'd'), ctrl_u = Key::with_ctrl(U'u'),
          ctrl_w = Key::with_ctrl(U'w'), ctrl_y = Key::with_ctrl(U'y'),
          ctrl_t = Key::with_ctrl(U't'), ctrl_x = Key::with_ctrl(U'x'),
          ctrl_l = Key::with_ctrl(U'l'), undo = Key::with_ctrl(U'_'), alt_f = Key::with_alt(U'f'),
          alt_p = Key::with_alt(U'p');

// Gives the editor its idea of where a file name begins. Tab depends on it: in "x > fi" it
// completes a name, while in a line with no such mark it puts in a tab character.
std::size_t name_after_mark(std::string_view line) {
    return client::destination_start(line);
}

// An editor over the fake console, with `history` in a file of its own.
class Editor {
public:
    Editor(Platform platform, const std::vector<std::string>& history = {}) {
        std::string lines;
        for (const std::string& line : history)
            lines += line + "\n";
        // The file has to be written before the LineEditor is made, which is given only its path.
        // Without history no file is written.
        if (!history.empty()) {
            folder_.write("history", lines);
            history_path_ = folder_.file("history");
        }
        auto console = std::make_unique<FakeConsole>(platform, events_, seen_);
        // The pointer is taken before the console is moved into the editor. It does not own the
        // console and is good for as long as editor_ lives.
        console_ = console.get();
        editor_ = std::make_unique<LineEditor>(std::move(console), out_,
                                               terminal::LineSyntax{"Ok> ", name_after_mark},
                                               terminal::HistoryLocation{history_path_, false});
    }
    FakeConsole& console() { return *console_; }
    const Seen& seen() const { return seen_; }
    // Types `keys`, and reads with `prompt`: the line sent, or none.
    std::optional<std::string> read(const std::vector<Typed>& keys,
                                    std::string_view prompt = "Ok> ",
                                    const LineEditor::Watch& watch = {}) {
        // New events go behind those left over, so a second read first takes whatever the one
        // before did not.
        for (const Typed& typed : keys)
            events_.insert(events_.end(), typed.events.begin(), typed.events.end());
        std::string line;
        last_ = editor_->read(prompt, line, watch);
        // An empty line sent gives an empty string, and no value means that no line was sent. The
        // reason is then in last().
        return last_ == Outcome::line ? std::optional<std::string>(line) : std::nullopt;
    }
    Outcome last() const { return last_; }
    // The rows of the last frame drawn.
    std::vector<std::string> shown() const {
        // At least one frame must have been drawn, since back() on an empty vector is undefined.
        std::vector<std::string> rows;
        for (const Frame::Row& row : seen_.frames.back().rows)
            rows.push_back(to_utf8(row.text));
        return rows;
    }

private:
    // The order of these members matters. They are destroyed from the last to the first, so the
    // editor and its console go before the stream, the record and the queue they refer to, and the
    // folder goes last.
    testing_support::ScratchFolder folder_;  // where the history file is
    std::string history_path_;
    std::deque<Event> events_;
    Seen seen_;
    std::ostringstream out_;
    FakeConsole* console_ = nullptr;
    std::unique_ptr<LineEditor> editor_;
    Outcome last_ = Outcome::ended;
};

// One row of keys and the line they should send. The history is given oldest first, as it stands
// in the file.
struct Case {
    const char* label;
    std::vector<std::string> history;
    std::vector<Typed> keys;  // Enter follows
    std::string sent;
    // Set only for a key that the two platforms treat differently, such as Esc at the prompt.
    std::optional<Platform> only = std::nullopt;  // else on both
};

void PrintTo(const Case& row, std::ostream* out) {
    *out << row.label;
}

class KeysAtThePrompt : public ::testing::TestWithParam<Case> {};

TEST_P(KeysAtThePrompt, SendTheLineTheyMake) {
    const Case& c = GetParam();
    for (Platform platform : {Platform::posix, Platform::windows}) {
        if (c.only && *c.only != platform)
            continue;
        SCOPED_TRACE(platform == Platform::posix ? "POSIX" : "Windows");
        // A new editor for each platform, so that no history, killed text or undo from the first
        // run reaches the second.
        Editor editor(platform, c.history);
        // The row is const and shared by both runs, so Enter is added to a copy.
        std::vector<Typed> keys = c.keys;
        keys.emplace_back(enter);
        EXPECT_EQ(editor.read(keys), c.sent);
    }
}

// Oldest first. A search for "sub" lands on the second line, with "add 1" one step older and "add
// 3" one step newer.
const std::vector<std::string> lines = {"add 1", "sub 2", "add 3", "mul 4"};

// A search leaves the cursor at the start of its match, and the rows that go on editing show it.
// Searching "2" finds "sub 2" with the cursor before the "2", so Ctrl-U kills "sub " and leaves
// "2". After "sub", Alt-F moves to the word's end and X gives "subX 2". From "sub 2", three Downs
// pass "add 3" and "mul 4" and reach "zz", the line typed before the search. In the Ctrl-C rows
// the same read goes on with an empty line, so only "x" is sent.
const Case cases[] = {
    {"Down on the newest line keeps it", {}, {"draft", down}, "draft"},
    {"Up after a search goes on from the match", lines, {ctrl_r, "sub", up}, "add 1"},
    {"Down after a search goes on from the match", lines, {ctrl_r, "sub", down}, "add 3"},
    {"Down past the newest brings back the line typed",
     lines,
     {"zz", ctrl_r, "sub", down, down, down},
     "zz"},
    {"Esc ends the search, keeping the line found", lines, {ctrl_r, "mul", esc}, "mul 4"},
    {"a key after Esc acts as at the prompt", lines, {ctrl_r, "mul", esc, "X"}, "Xmul 4"},
    {"Enter ends the search and sends the line found", lines, {ctrl_r, "sub"}, "sub 2"},
    {"Alt-F ends the search and moves", lines, {ctrl_r, "sub", alt_f, "X"}, "subX 2"},
    {"Ctrl-U ends the search and kills", lines, {ctrl_r, "2", ctrl_u}, "2"},
    {"a tab character goes in before the mark", {}, {"a", tab, "b"}, "a\tb"},
    {"a history line with a tab comes back whole", {"tab\tsep"}, {up}, "tab\tsep"},
    {"a history line's byte that is no character is sent as it was",
     {"read \x81 1"},
     {up},
     "read \x81 1"},
    {"an edit of such a line keeps that byte", {"read \x81 1"}, {up, end, "2"}, "read \x81 12"},
    {"the search finds such a line and sends its bytes",
     {"read \x81 1", "other"},
     {ctrl_r, "read"},
     "read \x81 1"},
    {"Ctrl-Y yanks what Ctrl-W killed", {}, {"one two", ctrl_w, home, ctrl_y}, "twoone "},
    {"Ctrl-T swaps the last two", {}, {"ab", ctrl_t}, "ba"},
    {"undo takes back what was typed", {}, {"abc", undo, "x"}, "x"},
    {"Ctrl-X Ctrl-U undoes too", {}, {"abc", ctrl_x, ctrl_u}, ""},
    {"Ctrl-D deletes under the cursor", {}, {"abc", home, ctrl_d}, "bc"},
    {"Alt-P finds the line that starts so", lines, {"su", alt_p}, "sub 2"},
    {"Ctrl-C drops the line, and what follows is the next", {}, {"half", ctrl_c, "x"}, "x"},
    {"the console's Ctrl-C does the same", {}, {"half", Kind::interrupt, "x"}, "x"},
    {"Esc clears the line at the Windows console",
     {},
     {"typed", esc, "new"},
     "new",
     Platform::windows},
    {"Esc alone does nothing on POSIX", {}, {"typed", esc, "!"}, "typed!", Platform::posix},
};

INSTANTIATE_TEST_SUITE_P(LineEditor, KeysAtThePrompt, ::testing::ValuesIn(cases),
                         testing_support::row_name<Case>);

// The reply's "O" already stands: the prompt is drawn whole, from the
// column where that "O" is.
TEST(LineEditor, ThePromptIsOkWhereverItsOCameFrom) {
    Editor editor(Platform::posix);
    // The reply is 16 cells with its "O", which therefore stands in column 15. That is where the
    // frame must start.
    editor.console().cursor_column = 16;  // after "The value is 42O"
    // Only "k> " is passed. The editor sees it as the tail of the usual prompt and counts the one
    // cell before it as already shown.
    EXPECT_EQ(editor.read({"x", enter}, "k> "), "x");
    EXPECT_EQ(editor.seen().calls.front(), "line 1");
    EXPECT_EQ(editor.seen().frames.back().start, 15u);
    EXPECT_EQ(editor.shown().front(), "Ok> x");
}

TEST(LineEditor, APromptThatIsNotTheUsualOneIsDrawnAsGiven) {
    Editor editor(Platform::posix);
    // The cursor is away from the edge, so a cell wrongly counted as shown would be possible here.
    // As "?> " is no tail of "Ok> ", the count must be 0.
    editor.console().cursor_column = 3;
    EXPECT_EQ(editor.read({"x", enter}, "?> "), "x");
    EXPECT_EQ(editor.seen().calls.front(), "line 0");
    EXPECT_EQ(editor.shown().front(), "?> x");
}

// Ctrl-C takes the search's row away, goes below the whole line and
// begins a fresh prompt on a row of its own.
TEST(LineEditor, CtrlCEndsBelowTheWholeLineAndBeginsARowOfItsOwn) {
    Editor editor(Platform::posix, lines);
    // The interrupt comes while the search is open, with its own row below the line. The same read
    // then goes on and sends "y".
    EXPECT_EQ(editor.read({ctrl_r, "ad", Kind::interrupt, "y", enter}), "y");
    const std::vector<std::string>& calls = editor.seen().calls;
    const auto finish = std::find(calls.begin(), calls.end(), "finish ^C below");
    // This must stop the test on failure, because the lines after it read the entries on both
    // sides of the one found.
    ASSERT_NE(finish, calls.end());
    ASSERT_EQ(*(finish - 1), "draw");
    // The draws up to the finish are counted, and the last of them is the frame that stood on the
    // screen when the finish came.
    const Frame& before =
        editor.seen()
            .frames[static_cast<std::size_t>(std::count(calls.begin(), finish, "draw")) - 1];
    EXPECT_EQ(before.rows.size(), 1u) << "the search's row is gone";
    EXPECT_EQ(*(finish + 1), "row");
    // This start comes from begin_row, which puts the new prompt at the left edge.
    EXPECT_EQ(editor.seen().frames.back().start, 0u);
}

// No Enter is given. Running out of events would also return no line, so it is the last call that
// proves the key ended the input. It has no " below", as no new row is begun.
TEST(LineEditor, CtrlDOnAnEmptyLineEndsTheInputWhereItWasTyped) {
    Editor posix(Platform::posix);
    EXPECT_EQ(posix.read({ctrl_d}), std::nullopt);
    EXPECT_EQ(posix.seen().calls.back(), "finish ^D");
    Editor windows(Platform::windows);
    EXPECT_EQ(windows.read({Key::with_ctrl(U'z')}), std::nullopt);
    // The echo names the key that was pressed, though Ctrl-Z leads to the same command as Ctrl-D.
    EXPECT_EQ(windows.seen().calls.back(), "finish ^Z");
}

TEST(LineEditor, ACharacterTheConsoleCannotEncodeIsRefusedWithABell) {
    Editor editor(Platform::windows);
    // The three bytes typed between "a" and "b" are U+65E5, above 0xFF, so encode gives no value
    // for them. The "b" after them must still go in.
    editor.console().highest_encoded = 0xFF;  // a code page of one byte a character
    // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    EXPECT_EQ(editor.read({"a\xe6\x97\xa5"
                           "b",
                           enter}),
              "ab");
    EXPECT_EQ(editor.seen().bells, 1);
}

// The bell rings once the line shows what it rings for.
TEST(LineEditor, ABellRingsAfterTheLineIsDrawn) {
    Editor editor(Platform::posix);
    // Nothing has been killed yet, so Ctrl-Y has nothing to yank and rings.
    EXPECT_EQ(editor.read({ctrl_y, enter}), "");
    const std::vector<std::string>& calls = editor.seen().calls;
    const auto bell = std::find(calls.begin(), calls.end(), "bell");
    ASSERT_NE(bell, calls.end());
    // The entry just before the bell must be a draw. A bell rung while the key is being handled
    // would come ahead of it.
    EXPECT_EQ(*(bell - 1), "draw");
}

TEST(LineEditor, KeysTypedAtOnceAreDrawnOnce) {
    Editor editor(Platform::posix);
    // Until Enter is taken there is always another key waiting, so drawing is put off. The single
    // frame then holds the whole line.
    editor.console().typed_at_once = true;
    EXPECT_EQ(editor.read({"pasted line", enter}), "pasted line");
    EXPECT_EQ(editor.seen().frames.size(), 1u);
    EXPECT_EQ(editor.shown().front(), "Ok> pasted line");
}

TEST(LineEditor, ALineFullToTheEdgeIsDrawnOnRowsOfTheWidth) {
    Editor editor(Platform::posix);
    // The line starts in column 4, so the prompt takes columns 4 to 7 and "ab" fills the row. The
    // other ten letters fill the second row exactly, and the cursor needs a third, empty one.
    editor.console().width = 10;
    editor.console().cursor_column = 4;
    EXPECT_EQ(editor.read({"abcdefghijkl", enter}), "abcdefghijkl");
    EXPECT_EQ(editor.shown(), (std::vector<std::string>{"Ok> ab", "cdefghijkl", ""}));
}

TEST(LineEditor, CtrlLClearsTheScreenAndDrawsTheLineAtItsTop) {
    Editor editor(Platform::posix);
    // The fake's cursor stays at column 20 throughout, so a start of 0 in the last frame can only
    // come from the clear.
    editor.console().cursor_column = 20;
    EXPECT_EQ(editor.read({"abc", ctrl_l, enter}), "abc");
    const std::vector<std::string>& calls = editor.seen().calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "clear"), calls.end());
    EXPECT_EQ(editor.seen().frames.back().start, 0u);
}

// The connection watched: found ended, it ends the read, the line typed
// is left as typed above the cursor, and a next read would go on with it.
TEST(LineEditor, AWatchedConnectionThatEndedEndsTheReadAndTheLineIsKept) {
    Editor editor(Platform::posix);
    int asked = 0;
    // The 7 is only a number to the fake, which records it and never opens it. The function says
    // at the first asking that the connection has ended.
    const LineEditor::Watch watch{7, [&] { return ++asked > 0; }};
    // The search is still open when the connection ends, so its row has to be cleared before the
    // line is left on the screen.
    EXPECT_EQ(editor.read({"abc", ctrl_r, "b", Kind::watched}, "Ok> ", watch), std::nullopt);
    EXPECT_EQ(editor.last(), Outcome::watched);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(editor.seen().calls.back(), "finish  below");
    EXPECT_EQ(editor.shown(), std::vector<std::string>{"Ok> abc"}) << "the search's row is gone";
    // The second read types only "d", so "abcd" shows that the editor itself kept "abc" between
    // the two reads.
    EXPECT_EQ(editor.read({"d", enter}), "abcd");
}

// Bytes that came are no end: the read goes on, and the connection is
// watched no more for this line, so that bytes waiting never wake it again.
TEST(LineEditor, BytesOnTheWatchedConnectionLeaveTheLineBeingTyped) {
    Editor editor(Platform::windows);
    int asked = 0;
    // The first answer is that the connection has not ended. A second asking would say that it has
    // and end the read, so watching on would not go unnoticed.
    const LineEditor::Watch watch{7, [&] { return ++asked > 1; }};
    EXPECT_EQ(editor.read({"ab", Kind::watched, "c", enter}, "Ok> ", watch), "abc");
    EXPECT_EQ(asked, 1);
    const std::vector<net::socket_handle> watched = editor.seen().watched;
    // One wait for each event: "a", "b", the watched event, "c" and Enter. The first three watch
    // the connection and the last two watch nothing.
    ASSERT_EQ(watched.size(), 5u);
    EXPECT_EQ(std::count(watched.begin(), watched.begin() + 3, 7), 3) << "until the bytes came";
    EXPECT_EQ(std::count(watched.begin() + 3, watched.end(), net::invalid_socket), 2);
}

TEST(LineEditor, AResizeAndAResumeDrawTheLineAnew) {
    Editor editor(Platform::posix);
    EXPECT_EQ(editor.read({"ab", Kind::resized, Kind::resumed, "c", enter}), "abc");
    // Six events are given and seven frames expected, so one frame is due to none of them.
    EXPECT_EQ(editor.seen().frames.size(), 7u) << "one after each key, the resize and the resume";
}

// A second Tab asks before it lists more names than the screen has rows;
// "n" keeps the list off the screen, "y" shows it, and the line stands
// below either way.
class TabInAFolder : public ::testing::Test {
protected:
    TabInAFolder() {
        // Counting from 100 keeps the names to one length, file100 to file129. All 30 share the
        // start "file1", and ten of them share "file12".
        for (int i = 0; i < 30; ++i)
            folder_.write("file" + std::to_string(100 + i), "");
    }

private:
    testing_support::ScratchFolder folder_;
    // Must stay after folder_: it is made from that folder's path, and is destroyed before the
    // folder is.
    testing_support::WorkingIn here_{folder_.path()};
};

TEST_F(TabInAFolder, ASecondTabAsksBeforeListingMoreThanAScreenful) {
    Editor editor(Platform::posix);
    // Two names of seven characters fit in 20 cells and three do not, so 30 names need at least 15
    // rows, far more than 5.
    editor.console().height = 5;
    editor.console().width = 20;
    // The first Tab completes "fi" to "file1", the second asks, and "n" refuses. One more Tab asks
    // again, and "y" lists. Neither answer goes into the line.
    EXPECT_EQ(editor.read({"x > fi", tab, tab, "n", tab, "y", enter}), "x > file1");
    const std::string question = "Display all 30 possibilities? (y or n)";
    const std::string& written = editor.seen().written;
    const std::size_t first = written.find(question);
    ASSERT_NE(first, std::string::npos) << written;
    const std::size_t second = written.find(question, first + 1);
    ASSERT_NE(second, std::string::npos) << written;
    // Looking from the first question on, the first name turns up one character after the second
    // question. So nothing was listed after the "n".
    EXPECT_EQ(written.find("file100", first), second + question.size() + 1)
        << "listed once, after the second yes: " << written;
    EXPECT_NE(written.find("file129"), std::string::npos);
    EXPECT_EQ(editor.shown().front(), "Ok> x > file1");
    EXPECT_EQ(editor.seen().frames.back().start, 0u) << "on a row of its own";
}

TEST_F(TabInAFolder, AListThatFitsTheScreenIsShownAtOnce) {
    Editor editor(Platform::windows);
    // The ten names have no more in common than "file12", so the first Tab cannot add to the line
    // and the second lists. Even with one name to a row they fit in the 24 rows.
    EXPECT_EQ(editor.read({"x > file12", tab, tab, enter}), "x > file12");
    EXPECT_EQ(editor.seen().written.find("Display all"), std::string::npos);
    EXPECT_NE(editor.seen().written.find("file120"), std::string::npos);
}

}  // namespace
