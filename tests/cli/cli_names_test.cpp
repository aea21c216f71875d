// Any name splits: a name the batch file or the restore list cannot carry leaves that file out,
// with one line that says how to join the pieces, and every other file of the set is made.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "cli_fixture.h"

namespace zelto::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Listed(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(CliTest, AnyNameSplitsAndItsFirstPieceJoinsIt) {
    struct Case {
        std::string input;
        std::string base;  // of the pieces and the set's files
        bool listWritten;
        std::string says;
    } cases[] = {
        {"café.txt", "café", false, "No batch file or restore list was written"},
        {"Müller.pdf", "Müller", false, "cannot express the name 'Müller.pdf'"},
        {"a:b.txt", "a:b", false, "contains \\, ¥ (a \\ in Shift_JIS) or :"},
        {"CON.txt", "CON", true, "No batch file was written: Windows cannot open"},
        {"a*b.txt", "a*b", true, "No batch file was written: Windows cannot open"},
    };
    const std::string bytes = PatternBytes(5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string folder = Data(c.base) + "/";
        fs::create_directory(folder);
        WriteFileBytes(folder + c.input, bytes);
        CliStart english;
        english.language = "en";
        CliResult split =
            Run({"split", "-q", "-b", "2000", "--recovery", "1", folder + c.input}, english);
        ASSERT_EQ(split.status, 0) << split.err;
        EXPECT_NE(split.err.find(c.says), std::string::npos) << split.err;
        // The first piece as one word for the shell.
        const std::string firstPiece = folder + c.base + ".0";
        const std::string word = c.input == "a*b.txt" ? "'" + firstPiece + "'" : firstPiece;
        EXPECT_NE(
            split.err.find("To join the pieces, restore from the first piece: zelto-cli restore " +
                           word + "\n"),
            std::string::npos)
            << split.err;
        EXPECT_EQ(std::count(split.err.begin(), split.err.end(), '\n'), 1) << split.err;
        std::vector<std::string> expected = {
            c.base + ".0",  c.base + ".1",      c.base + ".2",           c.base + ".par2",
            c.base + ".sh", c.base + ".sha256", c.base + ".vol0+1.par2", c.input};
        if (c.listWritten) {
            expected.push_back(c.base + ".zlt");
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Listed(folder), expected);
        EXPECT_EQ(
            std::system(
                ("cd '" + folder + "' && sha256sum --quiet -c '" + c.base + ".sha256'").c_str()),
            0);
        // Joined from the first piece, in the checksum file's name.
        fs::remove(folder + c.input);
        CliResult restore = Run({"restore", "-q", folder + c.base + ".0"});
        ASSERT_EQ(restore.status, 0) << restore.err;
        EXPECT_EQ(ReadFileBytes(folder + c.input), bytes);
        // And by the sh joiner.
        fs::remove(folder + c.input);
        EXPECT_EQ(std::system(("sh '" + folder + c.base + ".sh' >/dev/null 2>&1").c_str()), 0);
        EXPECT_EQ(ReadFileBytes(folder + c.input), bytes);
    }
}

}  // namespace
}  // namespace zelto::testing
