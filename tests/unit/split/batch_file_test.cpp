/*
 * Has CSplitJob write its Windows batch file for inputs of chosen names and sizes, and checks the
 * CP932 bytes against a golden file, lines put together by ExpectedBatch, or single names. Job
 * creates the input and directs the output to `out`, so a listing of that folder shows what a call
 * created. WriteBatchFile returns 0 when the file is written and 1 when the name is refused. Boxes
 * collect in `host`, which the loops replace before each case. The language is shared by the whole
 * process, so the test that changes it sets it again.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "split/split_messages.h"
#include "split_test_support.h"
#include "text/language.h"

namespace zelto {
namespace {

using Names = std::vector<std::string>;
using testing::Cp932Lines;
using testing::JobSettings;
using testing::ReadFileBytes;

class BatchFileTest : public testing::SplitFixture {
  protected:
    void SetUp() override { std::filesystem::create_directory(out); }

    // Creates an input file of `size` bytes and a job for it. A destFolder given in `s` is
    // overwritten with `out`, so a case cannot send its output elsewhere.
    CSplitJob Job(const std::string& inputName, std::size_t size, JobSettings s = {}) {
        s.destFolder = out;
        return MakeJob(MakeInput(inputName, size), s);
    }

    const std::string out = dir / "out/";
};

// The batch file around these lines (the checks, the empty line and the copies) for S,
// taken from the fixed lines of the golden file.
std::string ExpectedBatch(const Names& middle, const std::string& s) {
    // The split below needs CR LF after each golden line, the last included. Working in UTF-8 lets
    // the literals here be compared as they stand; the return turns the lines back into CP932.
    const std::string golden = *cp932::ToUtf8(testing::Fixture("DATA.bat"));
    Names lines;
    for (std::size_t pos = 0; pos < golden.size();) {
        std::size_t end = golden.find("\r\n", pos);
        lines.push_back(golden.substr(pos, end - pos));
        pos = end + 2;
    }
    // The golden file joins three pieces, so its middle is 3 checks, an empty line and 3 pairs of
    // echo and copy: 3 + 1 + 6 = 10 lines, indexes 4 to 13. `middle` takes their place between the
    // first four lines and those from 14 on.
    Names expected(lines.begin(), lines.begin() + 4);
    expected.insert(expected.end(), middle.begin(), middle.end());
    for (std::size_t i = 14; i < lines.size(); ++i) {
        // The success message names the restored file, so it is rebuilt with `s` just as the batch
        // file writes it, quotes and doubled percent signs included.
        expected.push_back(lines[i] == "echo. DATA.LZHの復元に成功しました"
                               ? "echo. " + s + "の復元に成功しました"
                               : lines[i]);
    }
    return Cp932Lines(expected);
}

// The middle of a one-piece batch file: piece P copied to S, each as the batch file writes it.
Names OnePiece(const std::string& p, const std::string& s) {
    // p and s come in already quoted and with percent signs doubled. One piece needs no line that
    // joins with +, so there is a single copy.
    return {"if not exist " + p + " goto ERROR", "", "echo. " + p + " .....復元中",
            "copy /b " + p + " " + s + ">NUL"};
}

// In Japanese the original program's file byte for byte; in English its lines in plain ASCII,
// which an English Windows console shows as they are.
TEST_F(BatchFileTest, TheWorkedExampleByteForByte) {
    struct Case {
        Language language;
        const char* golden;
        // Checked before the golden file is used, so one altered by changed line ends, for
        // example, fails on its length and not as a puzzling difference in the output.
        std::size_t size;
    } cases[] = {{Language::Japanese, "DATA.bat", 687u}, {Language::English, "DATA.en.bat", 716u}};
    for (const Case& c : cases) {
        SetLanguage(c.language);
        host = testing::ScriptedHost();
        const std::string golden = testing::Fixture(c.golden);
        ASSERT_EQ(golden.size(), c.size) << c.golden;
        // An earlier, longer file of the same name is replaced without a question.
        testing::WriteFileBytes(out + "DATA.bat", std::string(5000, 'x'));
        CSplitJob job = Job("DATA.LZH", 3000, {"", 1000, 0, 0, 0});
        EXPECT_EQ(job.WriteBatchFile(), 0);
        EXPECT_EQ(ReadFileBytes(out + "DATA.bat"), golden) << c.golden;
        EXPECT_EQ(host.BoxTexts(), Names{});
    }
    // The names stay CP932 in English: only they are not ASCII.
    SetLanguage(Language::English);
    // In CP932 both 表 (95 5C) and ソ (83 5C) end in the byte of a backslash, so code that went
    // through the name byte by byte would see a path in it. 1500 bytes make two pieces, .000 and
    // .001.
    CSplitJob job = Job("表ソ.LZH", 1500, {"", 1000, 0, 0, 0});
    EXPECT_EQ(job.WriteBatchFile(), 0);
    std::string text = ReadFileBytes(out + "表ソ.bat");
    for (const char* name : {"表ソ.LZH", "表ソ.000", "表ソ.001"}) {
        const std::string cp932 = *cp932::FromUtf8(name);
        EXPECT_NE(text.find(cp932), std::string::npos) << name;
        // Each pass removes one occurrence until none is left; what remains is the text around the
        // names, which alone must be ASCII.
        for (std::size_t at; (at = text.find(cp932)) != std::string::npos;) {
            text.erase(at, cp932.size());
        }
    }
    // char may be signed: without the cast a byte such as 0x95 would be negative and pass as below
    // 0x80.
    EXPECT_TRUE(std::ranges::all_of(text, [](char b) {
        return static_cast<unsigned char>(b) < 0x80;
    })) << text;
    SetLanguage(LanguageFromEnvironment());
}

// Pieces and batch file take the name up to its first dot: MY.DATA.LZH gives MY.000 and MY.bat.
// Quotes are decided for each name on its own, so with A.B;C only the source gets them. Percent
// signs are doubled because the interpreter expands them even inside quotes. In データ.LZH the last
// byte of タ is 5E, the code of a caret, yet no quotes may appear.
TEST_F(BatchFileTest, NamesPiecesAndQuotesAsTheCommandInterpreterNeeds) {
    struct Case {
        const char* what;
        const char* input;
        std::size_t size;
        // In these rows the second value is the piece size, the third is the first number, and a 1
        // in the fourth drops the zeros: 500 bytes with {"", 1000, 0, 1, 0} make the one piece .0,
        // and 1500 with {"", 1000, 0, 0, 0} make .000 and .001.
        JobSettings settings;
        // The name on disk, without the quotes and doubled percent signs used in the text: 50%
        // OFF.bat, though its lines say "50%% OFF.0".
        const char* file;
        Names middle;
        const char* s;
    } cases[] = {
        {"one piece: no line with +",
         "DATA.LZH",
         500,
         {"", 1000, 0, 0, 0},
         "DATA.bat",
         {"if not exist DATA.000 goto ERROR", "", "echo. DATA.000 .....復元中",
          "copy /b DATA.000 DATA.LZH>NUL"},
         "DATA.LZH"},
        {"first number 1, no zeros",
         "DATA.LZH",
         1500,
         {"", 1000, 1, 1, 0},
         "DATA.bat",
         {"if not exist DATA.1 goto ERROR", "if not exist DATA.2 goto ERROR", "",
          "echo. DATA.1 .....復元中", "copy /b DATA.1 DATA.LZH>NUL", "echo. DATA.2 .....復元中",
          "copy /b DATA.LZH+DATA.2 DATA.LZH>NUL"},
         "DATA.LZH"},
        {"a base name with a dot",
         "MY.DATA.LZH",
         1500,
         {"", 1000, 0, 0, 0},
         "MY.bat",
         {"if not exist MY.000 goto ERROR", "if not exist MY.001 goto ERROR", "",
          "echo. MY.000 .....復元中", "copy /b MY.000 MY.DATA.LZH>NUL", "echo. MY.001 .....復元中",
          "copy /b MY.DATA.LZH+MY.001 MY.DATA.LZH>NUL"},
         "MY.DATA.LZH"},
        {"a space",
         "MY DATA.LZH",
         1500,
         {"", 1000, 0, 0, 0},
         "MY DATA.bat",
         {"if not exist \"MY DATA.000\" goto ERROR", "if not exist \"MY DATA.001\" goto ERROR", "",
          "echo. \"MY DATA.000\" .....復元中", "copy /b \"MY DATA.000\" \"MY DATA.LZH\">NUL",
          "echo. \"MY DATA.001\" .....復元中",
          "copy /b \"MY DATA.LZH\"+\"MY DATA.001\" \"MY DATA.LZH\">NUL"},
         "\"MY DATA.LZH\""},
        {"percent signs are doubled inside the quotes",
         "50% OFF.LZH",
         500,
         {"", 1000, 0, 1, 0},
         "50% OFF.bat",
         {"if not exist \"50%% OFF.0\" goto ERROR", "", "echo. \"50%% OFF.0\" .....復元中",
          "copy /b \"50%% OFF.0\" \"50%% OFF.LZH\">NUL"},
         "\"50%% OFF.LZH\""},
        {"only the source needs quotes",
         "A.B;C",
         500,
         {"", 1000, 0, 1, 0},
         "A.bat",
         {"if not exist A.0 goto ERROR", "", "echo. A.0 .....復元中", "copy /b A.0 \"A.B;C\">NUL"},
         "\"A.B;C\""},
        {"a percent sign alone",
         "A%B.LZH",
         500,
         {"", 1000, 0, 1, 0},
         "A%B.bat",
         OnePiece("\"A%%B.0\"", "\"A%%B.LZH\""),
         "\"A%%B.LZH\""},
        {"a plus sign",
         "A+B.LZH",
         500,
         {"", 1000, 0, 1, 0},
         "A+B.bat",
         OnePiece("\"A+B.0\"", "\"A+B.LZH\""),
         "\"A+B.LZH\""},
        {"an ampersand",
         "A&B.LZH",
         500,
         {"", 1000, 0, 1, 0},
         "A&B.bat",
         OnePiece("\"A&B.0\"", "\"A&B.LZH\""),
         "\"A&B.LZH\""},
        {"a caret",
         "A^B.LZH",
         500,
         {"", 1000, 0, 1, 0},
         "A^B.bat",
         OnePiece("\"A^B.0\"", "\"A^B.LZH\""),
         "\"A^B.LZH\""},
        {"an opening parenthesis",
         "A(B.LZH",
         500,
         {"", 1000, 0, 1, 0},
         "A(B.bat",
         OnePiece("\"A(B.0\"", "\"A(B.LZH\""),
         "\"A(B.LZH\""},
        {"a closing parenthesis",
         "A)B.LZH",
         500,
         {"", 1000, 0, 1, 0},
         "A)B.bat",
         OnePiece("\"A)B.0\"", "\"A)B.LZH\""),
         "\"A)B.LZH\""},
        {"a comma",
         "A,B.LZH",
         500,
         {"", 1000, 0, 1, 0},
         "A,B.bat",
         OnePiece("\"A,B.0\"", "\"A,B.LZH\""),
         "\"A,B.LZH\""},
        {"an equals sign",
         "A=B.LZH",
         500,
         {"", 1000, 0, 1, 0},
         "A=B.bat",
         OnePiece("\"A=B.0\"", "\"A=B.LZH\""),
         "\"A=B.LZH\""},
        {"every character that needs quotes",
         "a+&^(),=.LZH",
         500,
         {"", 1000, 0, 1, 0},
         "a+&^(),=.bat",
         {"if not exist \"a+&^(),=.0\" goto ERROR", "", "echo. \"a+&^(),=.0\" .....復元中",
          "copy /b \"a+&^(),=.0\" \"a+&^(),=.LZH\">NUL"},
         "\"a+&^(),=.LZH\""},
        {"a trail byte 0x5E is no caret",
         "データ.LZH",
         500,
         {"", 1000, 0, 1, 0},
         "データ.bat",
         {"if not exist データ.0 goto ERROR", "", "echo. データ.0 .....復元中",
          "copy /b データ.0 データ.LZH>NUL"},
         "データ.LZH"},
    };
    for (const Case& c : cases) {
        host = testing::ScriptedHost();
        CSplitJob job = Job(c.input, c.size, c.settings);
        EXPECT_EQ(job.WriteBatchFile(), 0) << c.what;
        EXPECT_EQ(host.BoxTexts(), Names{}) << c.what;
        EXPECT_EQ(ReadFileBytes(out + c.file), ExpectedBatch(c.middle, c.s)) << c.what;
        // The first two rows both write DATA.bat; a file left over could stand in for one that was
        // not written.
        std::filesystem::remove(out + c.file);
    }
}

// 1500 bytes from number 999 on make DATA.999 and DATA.1000. The box is a notice and no refusal:
// the call returns 0 and the file is complete.
TEST_F(BatchFileTest, NumbersFrom1000OnShowTheirBoxOnceForTheWholeFile) {
    CSplitJob job = Job("DATA.LZH", 1500, {"", 1000, 999, 1, 0});
    EXPECT_EQ(job.WriteBatchFile(), 0);
    // DATA.1000 stands in three lines (its check, its echo and its copy): one box all the same.
    EXPECT_EQ(host.BoxTexts(), Names{split_text::kTooManyNumbers});
    EXPECT_EQ(
        ReadFileBytes(out + "DATA.bat"),
        ExpectedBatch({"if not exist DATA.999 goto ERROR", "if not exist DATA.1000 goto ERROR", "",
                       "echo. DATA.999 .....復元中", "copy /b DATA.999 DATA.LZH>NUL",
                       "echo. DATA.1000 .....復元中", "copy /b DATA.LZH+DATA.1000 DATA.LZH>NUL"},
                      "DATA.LZH"));
}

// A refusal shows the reason and then the name as given, and leaves `out` empty. Windows ignores
// case and drops dots and spaces at the end of a name, so "setup.bat." and "Setup.Bat" are the
// same file there as the setup.bat the job would write.
TEST_F(BatchFileTest, NamesTheBatchFileCannotCarryAreRefusedAndNothingIsCreated) {
    struct Case {
        const char* input;
        const char* box;
    } cases[] = {
        {"A\nB.LZH", split_text::kNameUnsafeForBatch},
        {"A\rB.LZH", split_text::kNameUnsafeForBatch},
        {"A\tB.LZH", split_text::kNameUnsafeForBatch},
        {"A\x7F"
         "B.LZH",
         split_text::kNameUnsafeForBatch},
        {"A.L\x01Z", split_text::kNameUnsafeForBatch},  // in the extension only
        {"A\"B.LZH", split_text::kNameUnsafeForBatch},
        {"A<B.LZH", split_text::kNameUnsafeForBatch},
        {"A>B.LZH", split_text::kNameUnsafeForBatch},
        {"A|B.LZH", split_text::kNameUnsafeForBatch},
        {"A*B.LZH", split_text::kNameUnsafeForBatch},
        {"A?B.LZH", split_text::kNameUnsafeForBatch},
        {"A:B.LZH", split_text::kNameNotBare},  // a drive, or a stream, to the interpreter
        {"A\\B.LZH", split_text::kNameNotBare},
        {"¥DATA.LZH", split_text::kNameNotBare},  // 0x5C in CP932: the root folder
        {"\xF0\x9F\x98\x80.LZH", split_text::kNameNotCp932},
        {"한국.LZH", split_text::kNameNotCp932},
        // Devices to Windows, whatever follows the first dot: the copies would go to the screen,
        // to nowhere, or wait for a serial line, and the file would still be said restored.
        {"CON.LZH", split_text::kNameIsDeviceForBatch},
        {"nul", split_text::kNameIsDeviceForBatch},
        {"Aux .LZH", split_text::kNameIsDeviceForBatch},
        {"com1.tar.gz", split_text::kNameIsDeviceForBatch},
        {"LPT9.LZH", split_text::kNameIsDeviceForBatch},
        {"prn.", split_text::kNameIsDeviceForBatch},
        // The batch file's own name to Windows: its first copy would overwrite the script it
        // runs, which would then run the restored bytes as commands.
        {"SETUP.BAT", split_text::kNameIsBatchFile},
        {"Setup.Bat", split_text::kNameIsBatchFile},
        {"setup.bat ", split_text::kNameIsBatchFile},
        {"setup.bat.", split_text::kNameIsBatchFile},
    };
    for (const Case& c : cases) {
        host = testing::ScriptedHost();
        CSplitJob job = Job(c.input, 1500);
        EXPECT_EQ(job.WriteBatchFile(), 1) << c.input;
        EXPECT_EQ(host.BoxTexts(), (Names{c.box, c.input})) << c.input;
        EXPECT_EQ(testing::ListDir(out), Names{}) << c.input;
    }
}

// Names near those refused, which Windows takes as plain files of their own.
TEST_F(BatchFileTest, NamesCloseToDevicesAndToTheBatchFileAreWritten) {
    // Each row misses a refusal by little: CONX and LPT10 only begin like a device, and "my con"
    // only ends like one. SETUP.BAT.LZH and SETUP.V1.BAT are cut at the first dot to give
    // SETUP.bat, which differs from the whole name of the input.
    struct Case {
        const char* input;
        const char* restored;  // as the copies name it
    } cases[] = {
        {"CONX.LZH", "CONX.LZH"},           {"COM0.LZH", "COM0.LZH"},
        {"LPT10.LZH", "LPT10.LZH"},         {"my con.LZH", "\"my con.LZH\""},
        {"SETUP.BAT.LZH", "SETUP.BAT.LZH"}, {"SETUP.V1.BAT", "SETUP.V1.BAT"},
        {"SETUP.BATS", "SETUP.BATS"},
    };
    for (const Case& c : cases) {
        host = testing::ScriptedHost();
        CSplitJob job = Job(c.input, 1500);
        EXPECT_EQ(job.WriteBatchFile(), 0) << c.input;
        EXPECT_EQ(host.BoxTexts(), Names{}) << c.input;
        const std::vector<std::string> written = testing::ListDir(out);
        ASSERT_EQ(written.size(), 1u) << c.input;
        // The blank in front and >NUL behind pin the whole target name at the end of a copy line,
        // quotes included.
        EXPECT_NE(ReadFileBytes(out + written[0]).find(std::string(" ") + c.restored + ">NUL"),
                  std::string::npos)
            << c.input;
        std::filesystem::remove(out + written[0]);
    }
}

}  // namespace
}  // namespace zelto
