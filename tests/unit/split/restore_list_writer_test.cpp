/*
 * Checks the restore list a split job writes: a magic line, the input's name, the number of pieces
 * and one line per piece, each ended by CR LF. The tests make an input of a chosen size, call
 * WriteRestoreList without running Split, and compare its return value, the box texts the scripted
 * host recorded and the files on disk. The last test reads the accepted lists back and decodes
 * their names, which ties the writer to what the reader takes.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "set/restore_list.h"
#include "split/split_messages.h"
#include "split_test_support.h"

namespace zelto {
namespace {

using Names = std::vector<std::string>;
using testing::Cp932Lines;
using testing::JobSettings;
using testing::ReadFileBytes;

// Inputs are made apart from the lists, so a listing of the output folder shows only what a job
// left there.
class RestoreListWriterTest : public testing::SplitFixture {
  protected:
    void SetUp() override { std::filesystem::create_directory(out); }

    // The folder given in the settings is overwritten here, which is why the cases leave it "".
    // The rest are piece size, first number, no zero padding and confirmation, in that order.
    CSplitJob Job(const std::string& inputName, std::size_t size, JobSettings s = {}) {
        s.destFolder = out;
        return MakeJob(MakeInput(inputName, size), s);
    }

    // Keeps its trailing slash, because file names are appended to it directly.
    const std::string out = dir / "out/";
};

TEST_F(RestoreListWriterTest, TheWorkedExampleByteForByte) {
    const std::string golden = testing::Fixture("DATA.zlt");
    // 16 bytes for the magic line, 10 for the name, 3 for the count and 3 x 10 for the pieces, CR
    // LF included.
    ASSERT_EQ(golden.size(), 59u);
    // Longer than the new list, so a tail left by a missing truncation would show.
    testing::WriteFileBytes(out + "DATA.zlt", std::string(500, 'x'));  // replaced silently
    CSplitJob job = Job("DATA.LZH", 3000, {"", 1000, 0, 0, 0});
    EXPECT_EQ(job.WriteRestoreList(), 0);
    EXPECT_EQ(ReadFileBytes(out + "DATA.zlt"), golden);
    EXPECT_EQ(host.BoxTexts(), Names{});

    // The one-piece list of the design, 39 bytes.
    CSplitJob onePiece = Job("DATA.LZH", 500, {"", 1000, 0, 0, 0});
    EXPECT_EQ(onePiece.WriteRestoreList(), 0);
    EXPECT_EQ(ReadFileBytes(out + "DATA.zlt"), "@zelto_zltfile\r\nDATA.LZH\r\n1\r\nDATA.000\r\n");
}

TEST_F(RestoreListWriterTest, NamesTheFileAndEveryPieceAsTheyAre) {
    struct Case {
        const char* what;
        const char* input;
        std::size_t size;
        JobSettings settings;
        const char* file;
        Names lines;
    } cases[] = {
        {"one piece",
         "DATA.LZH",
         500,
         {"", 1000, 0, 0, 0},
         "DATA.zlt",
         {"@zelto_zltfile", "DATA.LZH", "1", "DATA.000"}},
        {"first number 1, no zeros",
         "DATA.LZH",
         1500,
         {"", 1000, 1, 1, 0},
         "DATA.zlt",
         {"@zelto_zltfile", "DATA.LZH", "2", "DATA.1", "DATA.2"}},
        {"a count of two digits",
         "D",
         12,
         {"", 1, 0, 1, 0},
         "D.zlt",
         {"@zelto_zltfile", "D", "12", "D.0", "D.1", "D.2", "D.3", "D.4", "D.5", "D.6", "D.7",
          "D.8", "D.9", "D.10", "D.11"}},
        {"a base name with a dot",
         "MY.DATA.LZH",
         500,
         {"", 1000, 0, 0, 0},
         "MY.zlt",
         {"@zelto_zltfile", "MY.DATA.LZH", "1", "MY.000"}},
        {"no quoting in the list",
         "50% OFF.LZH",
         500,
         {"", 1000, 0, 1, 0},
         "50% OFF.zlt",
         {"@zelto_zltfile", "50% OFF.LZH", "1", "50% OFF.0"}},
        {"characters the batch file refuses",
         "A*B?\"C\".LZH",
         500,
         {"", 1000, 0, 1, 0},
         "A*B?\"C\".zlt",
         {"@zelto_zltfile", "A*B?\"C\".LZH", "1", "A*B?\"C\".0"}},
        {"Japanese names in CP932",
         "予定表ソ.doc",
         500,
         {"", 1000, 0, 1, 0},
         "予定表ソ.zlt",
         {"@zelto_zltfile", "予定表ソ.doc", "1", "予定表ソ.0"}},
    };
    for (const Case& c : cases) {
        // A fresh host per case, or the boxes of earlier cases would be counted again.
        host = testing::ScriptedHost();
        CSplitJob job = Job(c.input, c.size, c.settings);
        EXPECT_EQ(job.WriteRestoreList(), 0) << c.what;
        EXPECT_EQ(host.BoxTexts(), Names{}) << c.what;
        EXPECT_EQ(ReadFileBytes(out + c.file), Cp932Lines(c.lines)) << c.what;
    }
}

TEST_F(RestoreListWriterTest, NamesTheListCannotCarryAreRefusedAndNothingIsCreated) {
    // The 0x7F literal is split in two because the B after it would be read as another hex digit.
    struct Case {
        const char* input;
        const char* box;
    } cases[] = {
        {"A\nB.LZH", split_text::kNameHasControlChar},
        {"A\rB.LZH", split_text::kNameHasControlChar},
        {"A.L\x1BZ", split_text::kNameHasControlChar},
        {"A\x7F"
         "B.LZH",
         split_text::kNameHasControlChar},
        {"\xF0\x9F\x98\x80.LZH", split_text::kNameNotCp932},
        {"한국.LZH", split_text::kNameNotCp932},
    };
    for (const Case& c : cases) {
        host = testing::ScriptedHost();
        CSplitJob job = Job(c.input, 1500);
        EXPECT_EQ(job.WriteRestoreList(), 1) << c.input;
        EXPECT_EQ(host.BoxTexts(), (Names{c.box, c.input})) << c.input;
        // The folder is shared by the cases, so it must still be empty after each one.
        EXPECT_EQ(testing::ListDir(out), Names{}) << c.input;
    }
}

// Zelto's own restore takes bare names only; a list it would refuse is never written.
TEST_F(RestoreListWriterTest, EveryNameItWritesIsOneTheReaderAccepts) {
    struct Case {
        const char* input;
        bool written;
    } cases[] = {
        {"DATA.LZH", true}, {"ソ表.LZH", true},  // trail bytes 0x5C are no separators
        {"A B%.LZH", true}, {"A:B.LZH", false}, {"A\\B.LZH", false}, {"DATA.L:Z", false},
        {"C\\", false},     {"A¥B.LZH", false},  // the yen sign is 0x5C in CP932
    };
    for (const Case& c : cases) {
        host = testing::ScriptedHost();
        CSplitJob job = Job(c.input, 1500);
        const std::string list = out + job.Target().GetName() + ".zlt";
        EXPECT_EQ(job.WriteRestoreList(), c.written ? 0 : 1) << c.input;
        if (!c.written) {
            EXPECT_EQ(host.BoxTexts(), (Names{split_text::kNameNotBare, c.input})) << c.input;
            EXPECT_FALSE(testing::FileExists(list)) << c.input;
            continue;
        }
        CStdioFile file;
        ASSERT_TRUE(file.Open(list, CFile::modeRead));
        // The count is read only to move on to the piece lines.
        std::string magic, name, count, piece;
        file.ReadString(magic);
        file.ReadString(name);
        file.ReadString(count);
        EXPECT_EQ(BareNameToUtf8(name), c.input);
        while (file.ReadString(piece)) {
            EXPECT_TRUE(BareNameToUtf8(piece).has_value()) << piece;
        }
        // DATA.L:Z later maps to the same DATA.zlt as DATA.LZH, and its check that no list exists
        // would fail on a leftover.
        std::filesystem::remove(list);
    }
}

}  // namespace
}  // namespace zelto
