/*
 * Checks the completion of file names after the > of a command line, against real files, and the
 * layout of the choices in columns. The names are relative, so each test of completion first moves
 * the process into a folder of its own. The table test lets client::destination_start find where
 * the name begins and passes that on to terminal::complete_at_tab; other tests give the position
 * as a number. The working directory belongs to the whole process, so these tests cannot share one
 * process in parallel threads.
 */
#include "terminal/file_completion.h"
#include "client/redirection.h"
#include "support/scratch_folder.h"
#include "terminal/columns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of files to complete in; the test runs inside it.
class FileCompletion : public ::testing::Test {
protected:
    // The random number keeps runs at the same time out of each other's folder. The old working
    // directory has to be saved before the change, or TearDown could not go back.
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("completion-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_ / "logs");
        for (const char* name :
             {"alpha.txt", "alpine.log", "beta.txt", ".hidden", "logs/today.log"})
            std::ofstream(folder_ / name) << "x";
        previous_ = fs::current_path();
        fs::current_path(folder_);
    }
    void TearDown() override {
        // Leave the folder before removing it: Windows does not delete a directory that is some
        // process's current one.
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

private:
    fs::path folder_, previous_;
};

// The text to insert is only what is missing: "be" gets "ta.txt". For "al" both alpha.txt and
// alpine.log match and share "alp", so a single "p" is added; from "alp" on nothing more is
// shared, and only a listing shows the two names.
TEST_F(FileCompletion, TabCompletesNamesAfterTheMarkOnly) {
    const struct {
        const char* label;
        std::string line;
        bool listing;
        std::string insert;
        std::vector<std::string> choices;
    } cases[] = {
        {"before the mark: a tab", "x", false, "\t", {}},
        {"no mark at all, even with a name", "alp", false, "\t", {}},
        {"unique name", "read 0 16 > be", false, "ta.txt", {}},
        {"spaces after the mark are skipped", "x >   be", false, "ta.txt", {}},
        {"no space after the mark", "x>be", false, "ta.txt", {}},
        {"common part of several", "x > al", false, "p", {}},
        {"nothing more in common", "x > alp", false, "", {}},
        {"second tab lists", "x > alp", true, "", {"alpha.txt", "alpine.log"}},
        {"a folder gets its slash", "x > lo", false, "gs/", {}},
        {"inside a folder", "x > logs/t", false, "oday.log", {}},
        {"no match", "x > zz", false, "", {}},
        {"hidden only when asked", "x > .h", false, "idden", {}},
        {"a second > is part of the name", "x > a > b", false, "", {}},
#ifdef _WIN32
        {"a backslash splits folders at the Windows console", "x > logs\\t", false, "oday.log", {}},
#endif
    };
    for (const auto& c : cases) {
        terminal::Completion got =
            terminal::complete_at_tab(c.line, client::destination_start(c.line), c.listing);
        EXPECT_EQ(got.insert, c.insert) << c.label;
        EXPECT_EQ(got.choices, c.choices) << c.label;
    }
}

TEST_F(FileCompletion, EverythingButHiddenNamesForAnEmptyStart) {
    // 4 is the length of "x > ", so the name typed so far is empty.
    terminal::Completion got = terminal::complete_at_tab("x > ", 4, true);
    EXPECT_TRUE(got.several);
    EXPECT_EQ(got.choices,
              (std::vector<std::string>{"alpha.txt", "alpine.log", "beta.txt", "logs/"}));
}

// Right after "> " spaces are skipped: " lead.txt" there would name
// "lead.txt", a file nobody chose.
TEST(FileCompletionOfSpaces, ANameThatBeginsWithASpaceIsNotCompletedAfterTheMark) {
    testing_support::ScratchFolder folder;
    fs::create_directory(fs::u8path(folder.file("sub")));
    folder.write(" lead.txt", "x");
    folder.write("sub/ lead.txt", "x");
    // Declared after folder, so it is destroyed first, before the folder itself goes.
    testing_support::WorkingIn here(folder.path());
    EXPECT_EQ(terminal::complete_at_tab("cmd > ", 6, false).insert, "");
    // Now two names match and share " lea", which begins with a space just as the single name did.
    folder.write(" lean.txt", "x");
    EXPECT_EQ(terminal::complete_at_tab("cmd > ", 6, false).insert, "") << "nor their common part";
    EXPECT_EQ(terminal::complete_at_tab("cmd > sub/", 6, false).insert, " lead.txt")
        << "inside a folder a space can begin a name";
}

TEST(Columns, ChoicesFillRowsAcrossTheWidth) {
    // The widest name has 3 cells and the gap is 2, so a column takes 5. Two columns need 5 + 3 =
    // 8 of the 12 cells, three would need 13.
    EXPECT_EQ(terminal::in_columns({"a", "bb", "ccc", "d"}, 12), "a    bb\nccc  d\n");
    // A name wider than the terminal still gets a row, uncut.
    EXPECT_EQ(terminal::in_columns({"long-name"}, 4), "long-name\n");
}

}  // namespace
