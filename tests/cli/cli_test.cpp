// zelto-cli from the outside: command lines, the files a run leaves, what it prints and its
// exit status.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cli_fixture.h"
#include "file_size_limit.h"
#include "platform/cp932.h"

namespace zelto::testing {

// m_data is built from m_root, so m_root has to be initialised before it. The path ends in '/',
// which lets file names be appended directly.
CliTest::CliTest() : m_data(m_root / "data/") {
    std::filesystem::create_directory(m_data);
}

// The sizes come back in the order of the names, with -1 for a name that can't be looked up, so
// one comparison checks both sizes and absence. lstat doesn't follow a symbolic link, so a link
// would give its own size and not that of its target.
std::vector<long long> CliTest::Sizes(const std::vector<std::string>& names) const {
    std::vector<long long> sizes;
    for (const std::string& name : names) {
        struct stat status {};
        sizes.push_back(::lstat(Data(name).c_str(), &status) == 0 ? status.st_size : -1);
    }
    return sizes;
}

namespace {

// The messages of a run, one per line.
std::string Lines(std::initializer_list<std::string> lines) {
    // The last line gets its line end too, so the result can be compared with the whole of stderr.
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST_F(CliTest, SplitWithNoStoredOptionsWritesPiecesBatchFileAndListBesideTheInput) {
    // Two full pieces of 1457664 bytes make 2915328, which leaves 84672 of the 3000000 for the
    // third.
    const std::string input = PatternBytes(3000000);
    WriteFileBytes(Data("REPORT.DOC"), input);

    CliResult result = Run({"split", "-q", "-b", "1457664", Data("REPORT.DOC")});

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The whole folder is compared, so a stray temporary file would fail the test as well as a
    // missing one. The names are in byte order: capitals sort before small letters, which puts
    // REPORT.DOC ahead of REPORT.bat.
    EXPECT_EQ(ListDir(Data()),
              (std::vector<std::string>{"REPORT.0", "REPORT.1", "REPORT.2", "REPORT.DOC",
                                        "REPORT.bat", "REPORT.sh", "REPORT.sha256", "REPORT.zlt"}));
    EXPECT_EQ(Sizes({"REPORT.0", "REPORT.1", "REPORT.2"}),
              (std::vector<long long>{1457664, 1457664, 84672}));
    // Sizes alone would not show swapped or repeated data; joining the pieces in order must give
    // back the input byte for byte.
    EXPECT_EQ(ReadFileBytes(Data("REPORT.0")) + ReadFileBytes(Data("REPORT.1")) +
                  ReadFileBytes(Data("REPORT.2")),
              input);
    // Both files as they travel: CP932, every line ending in CR LF.
    const char* batch[] = {
        "echo off",
        "echo. ",
        "echo ----- Zelto 復元BatFile ------",
        "echo. ",
        "if not exist REPORT.0 goto ERROR",
        "if not exist REPORT.1 goto ERROR",
        "if not exist REPORT.2 goto ERROR",
        "",
        "echo. REPORT.0 .....復元中",
        "copy /b REPORT.0 REPORT.DOC>NUL",
        "echo. REPORT.1 .....復元中",
        "copy /b REPORT.DOC+REPORT.1 REPORT.DOC>NUL",
        "echo. REPORT.2 .....復元中",
        "copy /b REPORT.DOC+REPORT.2 REPORT.DOC>NUL",
        "goto OK",
        "",
        ":OK",
        "echo. ",
        "echo. REPORT.DOCの復元に成功しました",
        "echo. ",
        "echo ---------------- 完了 ----------------",
        "echo. ",
        "goto END",
        "",
        ":ERROR",
        "echo error) ファイルが足りません。",
        "echo error) すべてのファイルがあるか確認して,もう一度実行して下さい",
        "echo. ",
        "echo --------------- エラー ---------------",
        "echo. ",
        "goto END",
        "",
        ":END",
    };
    // The expected text is put together in UTF-8, with the line ends added here, and converted as
    // a whole, so the table above can stay readable.
    std::string batchText;
    for (const char* line : batch) {
        batchText += std::string(line) + "\r\n";
    }
    EXPECT_EQ(ReadFileBytes(Data("REPORT.bat")), cp932::FromUtf8(batchText).value());
    // The list holds a marker line, the name of the original, the number of pieces and then each
    // piece in order. The names have no folder, here and in the batch file.
    EXPECT_EQ(ReadFileBytes(Data("REPORT.zlt")),
              "@zelto_zltfile\r\nREPORT.DOC\r\n3\r\nREPORT.0\r\nREPORT.1\r\nREPORT.2\r\n");
}

// One run of SplitNaming: the options go between the fixed piece size and the input's name, and
// the files are the full, sorted listing, the input included.
struct NamingCase {
    std::vector<std::string> options;
    std::vector<std::string> files;  // the data folder afterwards
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// NamingCase. It makes a failing case show its options.
void PrintTo(const NamingCase& c, std::ostream* out) {
    for (const std::string& option : c.options) {
        *out << option << ' ';
    }
}

// Joins the fixture with the parameter, so that a TEST_P body can use both Run and GetParam.
class SplitNaming : public CliTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(SplitNaming, OptionsOverrideTheDefaultsForTheRun) {
    // 2500 bytes at 1K make three pieces, of 1024, 1024 and 452 bytes, so each case expects three
    // numbered files.
    WriteFileBytes(Data("REPORT.DOC"), PatternBytes(2500));
    std::vector<std::string> args{"split", "-b", "1K"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back(Data("REPORT.DOC"));

    CliResult result = Run(args);

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ListDir(Data()), GetParam().files);
}

// --first sets the number of the first piece and the others count on from it, so 7 ends at
// REPORT.9. --zero-pad widens the number to three digits. The companion files are switched one by
// one: in the last case only the batch file is left.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitNaming,
    ::testing::Values(NamingCase{{"--first", "1", "--zero-pad"},
                                 {"REPORT.001", "REPORT.002", "REPORT.003", "REPORT.DOC",
                                  "REPORT.bat", "REPORT.sh", "REPORT.sha256", "REPORT.zlt"}},
                      NamingCase{{"--zero-pad", "--no-bat", "--no-sh"},
                                 {"REPORT.000", "REPORT.001", "REPORT.002", "REPORT.DOC",
                                  "REPORT.sha256", "REPORT.zlt"}},
                      // The last of a pair of opposite options wins.
                      NamingCase{{"--first", "7", "--zero-pad", "--no-zero-pad", "--no-zlt",
                                  "--no-sha256", "--sha256"},
                                 {"REPORT.7", "REPORT.8", "REPORT.9", "REPORT.DOC", "REPORT.bat",
                                  "REPORT.sh", "REPORT.sha256"}},
                      NamingCase{
                          {"--no-bat", "--no-zlt", "--bat", "--sh", "--no-sh", "--no-sha256"},
                          {"REPORT.0", "REPORT.1", "REPORT.2", "REPORT.DOC", "REPORT.bat"}}));

TEST_F(CliTest, CommandLineOptionsOverrideTheStoredOnesForOneRunOnly) {
    WriteFileBytes(Data("DATA.BIN"), PatternBytes(3000));
    std::filesystem::create_directory(Data("once"));
    std::filesystem::create_directory(Data("stored"));
    // Each value stored here has an option against it in the next run. Cut.SumFile and Cut.ShFile
    // are not stored, so their defaults hold: the run without options also writes DATA.sha256 and
    // DATA.sh.
    ASSERT_EQ(Run({"settings", "set", "Cut.CutSize=1024", "Cut.ExtZero=0", "Cut.BatFile=1",
                   "Cut.ZltFile=1", "Cut.CutPath=" + Data("stored")})
                  .status,
              0);

    // 2K instead of the stored 1024 cuts the 3000 bytes into 2048 and 952, two pieces instead of
    // three.
    EXPECT_EQ(Run({"split", "-b", "2K", "--no-zero-pad", "--no-bat", "--no-sha256", "--no-sh", "-d",
                   Data("once"), Data("DATA.BIN")})
                  .status,
              0);
    // Has to come after the run with options: had that run changed the store, this one would show
    // it in its folder, its number of pieces or its names.
    EXPECT_EQ(Run({"split", Data("DATA.BIN")}).status, 0);

    EXPECT_EQ(ListDir(Data("once")), (std::vector<std::string>{"DATA.0", "DATA.1", "DATA.zlt"}));
    EXPECT_EQ(Sizes({"once/DATA.0", "once/DATA.1"}), (std::vector<long long>{2048, 952}));
    EXPECT_EQ(ListDir(Data("stored")),
              (std::vector<std::string>{"DATA.000", "DATA.001", "DATA.002", "DATA.bat", "DATA.sh",
                                        "DATA.sha256", "DATA.zlt"}));
    // The store itself is looked at as well, as "(stored)" tells a stored value from a default
    // that happens to be equal.
    EXPECT_NE(Run({"settings", "show"}).out.find("Cut.CutSize=1024 (stored)"), std::string::npos);
}

// A stored count of pieces is used until -b gives a size for one run; --parts gives a count for
// one run over a stored size.
TEST_F(CliTest, ACountOfPiecesAndASizeTakeTurns) {
    WriteFileBytes(Data("D"), PatternBytes(3000));
    // Splits the same 3000 bytes with the given options and returns the sizes of what was written.
    // The folder is emptied first, or pieces of an earlier run with more of them would be counted
    // again. With every companion file switched off the listing holds pieces only.
    auto pieceSizes = [&](const std::vector<std::string>& options) {
        std::filesystem::remove_all(Data("out"));
        std::filesystem::create_directory(Data("out"));
        std::vector<std::string> args{"split",       "-q",      "--no-bat", "--no-zlt",
                                      "--no-sha256", "--no-sh", "-d",       Data("out")};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(Data("D"));
        EXPECT_EQ(Run(args).status, 0);
        std::vector<std::string> names;
        for (const std::string& name : ListDir(Data("out"))) {
            names.push_back("out/" + name);
        }
        return Sizes(names);
    };
    // Both a count and a size are stored, and the count wins: 3000 / 4 gives 750 for each piece,
    // not 1000.
    ASSERT_EQ(Run({"settings", "set", "Cut.CutParts=4", "Cut.CutSize=1000"}).status, 0);
    EXPECT_EQ(pieceSizes({}), (std::vector<long long>{750, 750, 750, 750}));
    EXPECT_EQ(pieceSizes({"-b", "2K"}), (std::vector<long long>{2048, 952}));
    // A count of 0 means no count, so the size stored above comes into use without being set
    // again.
    ASSERT_EQ(Run({"settings", "set", "Cut.CutParts=0"}).status, 0);
    EXPECT_EQ(pieceSizes({}), (std::vector<long long>{1000, 1000, 1000}));
    // The size is rounded up, so that the count is not exceeded: 3000 / 7 is a little over 428, so
    // six pieces take 429 bytes each, 2574 together, and the last gets the remaining 426.
    EXPECT_EQ(pieceSizes({"--parts", "7"}),
              (std::vector<long long>{429, 429, 429, 429, 429, 429, 426}));
}

TEST_F(CliTest, NameWithABlankIsQuotedInTheBatchFile) {
    WriteFileBytes(Data("MY REPORT.DOC"), PatternBytes(3000));

    CliResult result = Run({"split", "-b", "2K", Data("MY REPORT.DOC")});

    ASSERT_EQ(result.status, 0) << result.err;
    const std::string batch = ReadFileBytes(Data("MY REPORT.bat"));
    // The command shell splits words at blanks, so each name needs quotes of its own, in the tests
    // for existence as well as in the copy commands.
    EXPECT_NE(batch.find("if not exist \"MY REPORT.1\" goto ERROR\r\n"), std::string::npos)
        << batch;
    EXPECT_NE(batch.find("copy /b \"MY REPORT.0\" \"MY REPORT.DOC\""), std::string::npos) << batch;
}

// A size as typed after --size, and the pieces it must give for the input of SizeGivesThePieces.
// Changing that input's length changes the last number of every case.
struct SizeCase {
    std::string size;
    std::vector<long long> pieces;  // sizes of DATA.0, DATA.1, ...
};

// The quotes make blanks in the size visible in a failure message.
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << "size '" << c.size << "'";
}

class SizeForms : public CliTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeForms, SizeGivesThePieces) {
    // One byte more than 1457664, so a cut at exactly that size leaves a second piece of a single
    // byte.
    constexpr long long kInput = 1457665;
    WriteFileBytes(Data("DATA.BIN"), PatternBytes(kInput));

    CliResult result =
        Run({"split", "--no-bat", "--no-zlt", "--size", GetParam().size, Data("DATA.BIN")});

    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> names;
    // Runs one name past the expected pieces, which is why the condition is <= and not <. For "1G"
    // it asks for DATA.0 and DATA.1, and DATA.1 must not be there.
    for (std::size_t k = 0; k <= GetParam().pieces.size(); ++k) {
        names.push_back("DATA." + std::to_string(k));
    }
    std::vector<long long> expected = GetParam().pieces;
    expected.push_back(-1);  // and no piece after the last
    EXPECT_EQ(Sizes(names), expected);
}

// The unit's spelling decides the factor. 700K is 700 * 1024 = 716800 bytes, so two pieces leave
// 24065; 700kb is 700000, which leaves 57665. 1MB is 1000000 while 1m and 1MiB are 1048576. The
// "Byte" spellings have values of their own: 640KByte gives 637952, not 640 * 1024. A size above
// the input gives one piece holding all of it, so those cases show only that the size is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeForms,
    ::testing::Values(SizeCase{"1457664", {1457664, 1}}, SizeCase{"700K", {716800, 716800, 24065}},
                      SizeCase{"1m", {1048576, 409089}}, SizeCase{"1G", {1457665}},
                      SizeCase{"2147483647", {1457665}}, SizeCase{"2097151K", {1457665}},
                      SizeCase{"640KByte", {637952, 637952, 181761}},
                      SizeCase{"1.25mbyte", {1250304, 207361}}, SizeCase{"1.44MBYTE", {1457664, 1}},
                      SizeCase{"230MByte", {1457665}}, SizeCase{"1MB", {1000000, 457665}},
                      SizeCase{"1MiB", {1048576, 409089}},
                      SizeCase{"700kb", {700000, 700000, 57665}}, SizeCase{"FAT32", {1457665}},
                      SizeCase{"4294967295", {1457665}}, SizeCase{"mail", {1457665}},
                      SizeCase{"cd", {1457665}}, SizeCase{"dvd", {1457665}},
                      SizeCase{"1TiB", {1457665}}));

TEST_F(CliTest, BadSizesAreUsageErrorsAndWriteNothing) {
    WriteFileBytes(Data("DATA.BIN"), PatternBytes(100));
    // The upper limit is 1 TiB, 1099511627776 bytes, which SizeForms accepts. 1025G, 1073741825K
    // and 1099511627777 are each one step above it in their own unit. The run of twenty nines
    // doesn't fit in 64 bits; 9999999999999999 does, but not once it is multiplied for the G. The
    // rest are signs, blanks, fractions and units that are not taken: 1.5M fails although
    // 1.25mbyte is a size.
    for (std::string size : {"0",
                             "0K",
                             "1025G",
                             "1073741825K",
                             "1099511627777",
                             "99999999999999999999",
                             "9999999999999999G",
                             "-5",
                             "+5",
                             "1.5M",
                             "",
                             "K",
                             "12KBB",
                             "1iB",
                             "1 K",
                             " 5",
                             "abc",
                             "1.44MBytes",
                             "fat",
                             "dvd4"}) {
        SCOPED_TRACE("size '" + size + "'");
        CliResult result = Run({"split", "-b", size, Data("DATA.BIN")});
        EXPECT_EQ(result.status, 2);
        // The size is shown back in quotes exactly as given, so even the empty one can be seen in
        // the message.
        EXPECT_NE(result.err.find("'" + size + "'"), std::string::npos) << result.err;
        EXPECT_TRUE(result.err.ends_with(UsageHint("split") + "\n")) << result.err;
    }
    // Checked once after the loop, as a file left by any of the runs would still be here.
    EXPECT_EQ(ListDir(Data()), std::vector<std::string>{"DATA.BIN"});
}

TEST_F(CliTest, DestinationFolderIsTidiedAndEmptyMeansTheInputsFolder) {
    WriteFileBytes(Data("REPORT.DOC"), PatternBytes(1500));
    std::filesystem::create_directory(Data("out"));
    std::filesystem::create_directory(Data("out2"));

    // Without the '/' the folder's name would be glued to the piece names.
    EXPECT_EQ(Run({"split", "-b", "1K", "-d", Data("out"), Data("REPORT.DOC")}).status, 0);
    // Blanks around the folder are dropped, and a '/' already at its end is accepted.
    EXPECT_EQ(
        Run({"split", "-b", "1K", "--dest", "  " + Data("out2/") + " ", Data("REPORT.DOC")}).status,
        0);
    // A folder of blanks only counts as none, so the pieces go beside the input. The companion
    // files are switched off to keep the last listing down to the pieces, the input and the two
    // folders.
    EXPECT_EQ(Run({"split", "-b", "1K", "-d", " ", "--no-bat", "--no-zlt", "--no-sha256", "--no-sh",
                   Data("REPORT.DOC")})
                  .status,
              0);

    const std::vector<std::string> written{"REPORT.0",  "REPORT.1",      "REPORT.bat",
                                           "REPORT.sh", "REPORT.sha256", "REPORT.zlt"};
    EXPECT_EQ(ListDir(Data("out")), written);
    EXPECT_EQ(ListDir(Data("out2")), written);
    EXPECT_EQ(ListDir(Data()),
              (std::vector<std::string>{"REPORT.0", "REPORT.1", "REPORT.DOC", "out", "out2"}));
}

TEST_F(CliTest, EmptyInputIsRefusedWithTheMessagesInOrder) {
    WriteFileBytes(Data("EMPTY.DOC"), "");

    CliResult result = Run({"split", Data("EMPTY.DOC")});

    EXPECT_EQ(result.status, 1);
    // The cause, with the program's name and the file, comes before the summary of the run.
    // Comparing all of stderr fixes both the order and the number of lines.
    EXPECT_EQ(result.err, Lines({"zelto-cli: サイズが０のファイルの分割はできません: '" +
                                     Data("EMPTY.DOC") + "'",
                                 "ファイルの分割に失敗しました。"}));
    EXPECT_EQ(ListDir(Data()), std::vector<std::string>{"EMPTY.DOC"});
}

TEST_F(CliTest, BlankInputNameGetsTheNoFileMessage) {
    CliResult result = Run({"split", "  "});

    // Status 1 and not 2: a name was given, so the command line is in order and the run itself
    // fails. With no name at all it is a usage error.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, Lines({"ファイルが指定されてません。"}));
}

TEST_F(CliTest, QuestionWithoutTerminalOrYesEndsTheRunBeforeAnythingIsWritten) {
    WriteFileBytes(Data("REPORT.DOC"), PatternBytes(1500));

    CliResult result = Run({"split", "--confirm", Data("REPORT.DOC")});

    // The question is printed, and its line is ended although no answer came. What follows points
    // to --yes. The summary of a failed split must not appear, as the split never began.
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.starts_with("分割を始めます。 [y/n] \n")) << result.err;
    EXPECT_NE(result.err.find("--yes"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("ファイルの分割に失敗しました。"), std::string::npos) << result.err;
    EXPECT_EQ(ListDir(Data()), std::vector<std::string>{"REPORT.DOC"});
}

TEST_F(CliTest, YesAnswersEveryQuestionAndEchoesIt) {
    WriteFileBytes(Data("REPORT.DOC"), PatternBytes(1500));

    CliResult result = Run({"split", "--confirm", "-y", "-b", "1K", Data("REPORT.DOC")});

    EXPECT_EQ(result.status, 0);
    // The order of the lines is the order of the work: the start, each piece, the batch file, the
    // list. The checksum file and the shell script ask nothing.
    EXPECT_EQ(
        result.err,
        Lines({"分割を始めます。 [y/n] y", Data("REPORT.0") + "を作成します。 [y/n] y",
               Data("REPORT.1") + "を作成します。 [y/n] y", "復元用Batファイルを作成します [y/n] y",
               "復元用Zltファイルを作成します [y/n] y"}));
    EXPECT_EQ(Sizes({"REPORT.0", "REPORT.1"}), (std::vector<long long>{1024, 476}));
}

TEST_F(CliTest, WriteErrorGivesOneMessageNamingThePiece) {
    WriteFileBytes(Data("REPORT.DOC"), PatternBytes(3000));
    std::filesystem::create_directory(Data("out"));
    // Set only after the input is written, since the limit holds for the test's own writes too; it
    // lasts until the end of the test. At 500 bytes the first piece of 1024 already fails.
    testing::FileSizeLimit limit(500);  // passed on to the program

    CliResult result = Run({"split", "-b", "1K", "-d", Data("out"), Data("REPORT.DOC")});

    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(Data("out/REPORT.0")), std::string::npos) << result.err;
    // One line in the form of the system's tools: what failed, the file, the system's reason.
    EXPECT_EQ(result.err, "zelto-cli: '" + Data("out/REPORT.0") +
                              "' に書き込めません: ファイルが大きすぎます\n");
    EXPECT_EQ(result.err.find("ファイルの分割に失敗しました。"), std::string::npos) << result.err;
    // The piece that was cut short stays, with REPORT.zelto-unfinished beside it. No batch file,
    // list or checksum file is written after the error.
    EXPECT_EQ(ListDir(Data("out")),
              (std::vector<std::string>{"REPORT.0", "REPORT.zelto-unfinished"}));
}

// Under a file-size limit left as a shell leaves it (SIGXFSZ not ignored), a write past it is
// a write error with its one message, not a silent end: the split keeps what it wrote, the
// restore leaves the folder as it was.
TEST_F(CliTest, AFileSizeLimitIsAWriteErrorAndTheRestoreLeavesNothing) {
    WriteFileBytes(Data("REPORT.DOC"), PatternBytes(3000));
    std::filesystem::create_directory(Data("out"));
    // Unlike FileSizeLimit above, this is handed to Run for a single start, so the test and the
    // runs without it are not limited.
    CliStart limited;
    limited.fileSizeLimit = 2000;

    // Without -b the default size of 1457664 holds, so all 3000 bytes are meant for one piece and
    // the write stops at 2000.
    CliResult split = Run({"split", "-q", "-d", Data("out"), Data("REPORT.DOC")}, limited);
    EXPECT_EQ(split.status, 1);
    EXPECT_EQ(split.err, "zelto-cli: '" + Data("out/REPORT.0") +
                             "' に書き込めません: ファイルが大きすぎます\n");
    EXPECT_EQ(ListDir(Data("out")),
              (std::vector<std::string>{"REPORT.0", "REPORT.zelto-unfinished"}));
    EXPECT_EQ(Sizes({"out/REPORT.0"}), std::vector<long long>{2000});

    std::filesystem::remove(Data("out/REPORT.0"));
    // This split runs without the limit, to give the restore a complete set. Its pieces are at
    // most 1024 bytes, but the joined file needs 3000, so only the restore's output goes past
    // 2000.
    ASSERT_EQ(Run({"split", "-q", "-b", "1K", "-d", Data("out"), Data("REPORT.DOC")}).status, 0);
    // Taken after the split and before the restore; the comparison at the end then shows that no
    // part of REPORT.DOC was left behind.
    const std::vector<std::string> before = ListDir(Data("out"));
    CliResult restore = Run({"restore", "-q", Data("out/REPORT.zlt")}, limited);
    EXPECT_EQ(restore.status, 1);
    EXPECT_NE(restore.err.find("に書き込めません: ファイルが大きすぎます\n"), std::string::npos)
        << restore.err;
    EXPECT_EQ(ListDir(Data("out")), before);
}

// With no thread to spare for the hashes and the recovery files (ulimit -u), or only one, a
// split, a restore, verify and repair still take and check every hash, on the copy's own
// thread, and a damaged piece is still rebuilt.
TEST_F(CliTest, WithoutThreadsToSpareEveryHashIsStillTakenAndChecked) {
    const std::string input = PatternBytes(3000000, 4);
    // At the default size this makes three pieces, so REPORT.1, damaged below, is one from the
    // middle.
    WriteFileBytes(Data("REPORT.DOC"), input);
    // The program runs as a user of its own: the folders are open to it.
    std::filesystem::permissions(m_root.Path(), std::filesystem::perms::all);
    std::filesystem::permissions(Data(), std::filesystem::perms::all);
    // A limit of 1 leaves room for the program's first thread only, and 2 for one more.
    for (unsigned long long tasks : {1, 2}) {
        SCOPED_TRACE(std::to_string(tasks) + " tasks");
        // Each round starts from an empty folder, or the second would find the pieces and the
        // restored file of the first.
        std::filesystem::remove_all(Data("out"));
        std::filesystem::create_directory(Data("out"));
        std::filesystem::permissions(Data("out"), std::filesystem::perms::all);
        CliStart limited;
        limited.taskLimit = tasks;

        CliResult split =
            Run({"split", "-q", "--recovery", "1", "-d", Data("out"), Data("REPORT.DOC")}, limited);
        // Everything below works on this set, so the test stops here if the split failed.
        ASSERT_EQ(split.status, 0) << split.err;
        CliResult restore = Run({"restore", "-q", Data("out/REPORT.zlt")}, limited);
        EXPECT_EQ(restore.status, 0) << restore.err;
        EXPECT_EQ(ReadFileBytes(Data("out/REPORT.DOC")), input);

        // A damaged piece is found by its hash, and rebuilt from the recovery files.
        std::filesystem::remove(Data("out/REPORT.DOC"));
        std::string piece = ReadFileBytes(Data("out/REPORT.1"));
        // Flips one bit and leaves the length alone, so the piece's size gives no sign of the
        // damage and only its hash can.
        piece[1000] ^= 1;
        WriteFileBytes(Data("out/REPORT.1"), piece);
        // -y answers the question that would otherwise end the run, as there is no terminal here.
        CliResult repaired = Run({"restore", "-q", "-y", Data("out/REPORT.zlt")}, limited);
        EXPECT_EQ(repaired.status, 0) << repaired.err;
        EXPECT_NE(repaired.err.find("壊れているかない断片が 1 個あります。"), std::string::npos)
            << repaired.err;
        EXPECT_EQ(ReadFileBytes(Data("out/REPORT.DOC")), input);

        // verify and repair check every piece and the whole on the one thread there is.
        WriteFileBytes(Data("out/REPORT.1"), piece);
        // verify reports the damaged piece on stdout and gives status 1.
        CliResult bad = Run({"verify", Data("out/REPORT.zlt")}, limited);
        EXPECT_EQ(bad.status, 1) << bad.err;
        EXPECT_NE(bad.out.find("REPORT.1: "), std::string::npos) << bad.out;
        // repair works on the pieces themselves, so the verify after it, with the same limit, must
        // now find nothing wrong.
        CliResult repair = Run({"repair", Data("out/REPORT.zlt")}, limited);
        EXPECT_EQ(repair.status, 0) << repair.err;
        EXPECT_EQ(Run({"verify", Data("out/REPORT.zlt")}, limited).status, 0);
    }
}

// 1002 one-byte pieces: the pieces, the batch file and the list all name IN.1000 and IN.1001,
// and the 999 message is printed once for the run, which goes on to the end.
TEST_F(CliTest, TheTooManyMessageComesOncePerRun) {
    // One byte to a piece makes the number of pieces equal to the length of the input, numbered
    // from 0 to 1001.
    WriteFileBytes(Data("IN.BIN"), std::string(1002, 'x'));

    CliResult result = Run({"split", "-q", "-b", "1", Data("IN.BIN")});

    EXPECT_EQ(result.status, 0) << result.err;
    // The comparison with the whole of stderr is what counts the message: a second copy of it,
    // from the batch file or the list, would fail here. The status stays 0.
    EXPECT_EQ(result.err, Lines({"ファイルを999個以上に分割することはできません"}));
    EXPECT_EQ(ReadFileBytes(Data("IN.1001")), "x");
    EXPECT_NE(ReadFileBytes(Data("IN.zlt")).find("IN.1001\r\n"), std::string::npos);
}

TEST_F(CliTest, RestoreRebuildsTheSplitFileInTheDestination) {
    const std::string input = PatternBytes(3000000, 7);
    WriteFileBytes(Data("REPORT.DOC"), input);
    // The pieces get a folder of their own so that the restored file lands there, away from the
    // original; beside the original, the comparison could pass without any restore.
    std::filesystem::create_directory(Data("pieces"));
    ASSERT_EQ(Run({"split", "-d", Data("pieces"), Data("REPORT.DOC")}).status, 0);

    CliResult result = Run({"restore", "-q", Data("pieces/REPORT.zlt")});

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFileBytes(Data("pieces/REPORT.DOC")), input);
}

TEST_F(CliTest, RestoreWithAMissingPieceFailsWithTheSummaryLast) {
    WriteFileBytes(Data("REPORT.DOC"), PatternBytes(3000));
    std::filesystem::create_directory(Data("pieces"));
    ASSERT_EQ(Run({"split", "-b", "1K", "-d", Data("pieces"), Data("REPORT.DOC")}).status, 0);
    // 3000 bytes at 1K give REPORT.0 to REPORT.2, and the middle one is taken away while the list
    // still names it.
    std::filesystem::remove(Data("pieces/REPORT.1"));

    CliResult result = Run({"restore", Data("pieces/REPORT.zlt")});

    EXPECT_EQ(result.status, 1);
    // Only the end is checked, as lines about the missing piece may come before the summary.
    EXPECT_TRUE(result.err.ends_with("ファイルの復元に失敗しました。\n")) << result.err;
}

TEST_F(CliTest, SettingsShowWithNoStorePrintsTheDefaults) {
    CliResult result = Run({"settings", "show"});

    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> names;
    std::size_t start = 0;
    // Takes the output line by line; text after the last line end would not be looked at. From
    // "Cut.CutSize=1457664 (default)" the name kept is the part before the '='.
    for (std::size_t end; (end = result.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
        std::string line = result.out.substr(start, end - start);
        EXPECT_TRUE(line.ends_with("(default)")) << line;
        names.push_back(line.substr(0, line.find('=')));
    }
    // The order is checked as well as the names, so a new setting has to be added here at its
    // place in the output.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Cut.CutPath", "Cut.CutSize", "Cut.FirstExt", "Cut.ExtZero",
                                        "Cut.Message", "Cut.BatFile", "Cut.ZltFile", "Cut.SumFile",
                                        "Cut.ShFile", "Cut.CutParts", "Cut.Recovery",
                                        "Paste.PastePath", "Paste.Message", "Paste.RemovePieces"}));
    // The blank after the number makes sure that the whole value is matched, not the beginning of
    // a longer one.
    EXPECT_NE(result.out.find("Cut.CutSize=1457664 "), std::string::npos) << result.out;
}

TEST_F(CliTest, UsageErrorsExitTwoWithAHint) {
    WriteFileBytes(Data("A.DOC"), "abc");
    // No command, an unknown one, too few or too many names, unknown options, and values that are
    // missing or out of range: 2147483648 is one above the largest 32-bit signed number. --quiet
    // takes no value, --parts and -b exclude each other, and --size belongs to split, not to
    // restore.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"cut", Data("A.DOC")},
        {"split"},
        {"split", Data("A.DOC"), Data("A.DOC")},
        {"split", "--bogus", Data("A.DOC")},
        {"split", "-x", Data("A.DOC")},
        {"split", Data("A.DOC"), "-b"},
        {"split", "--first", "-1", Data("A.DOC")},
        {"split", "--first", "1x", Data("A.DOC")},
        {"split", "--first", "2147483648", Data("A.DOC")},
        {"split", "--quiet=1", Data("A.DOC")},
        {"split", "--parts", "0", Data("A.DOC")},
        {"split", "--parts", "2147483648", Data("A.DOC")},
        {"split", "--parts", "3", "-b", "1K", Data("A.DOC")},
        {"restore"},
        {"restore", "--size", "1K", Data("A.zlt")},
        {"settings", "set"},
        {"settings", "list"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& arg : args) {
            shown += " " + arg;
        }
        // Puts the whole command line into a failure message, since all cases share the same
        // checks.
        SCOPED_TRACE("zelto-cli" + shown);
        CliResult result = Run(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.err.starts_with("zelto-cli: ")) << result.err;
        // The hint names the command's own help once the command is known.
        const bool known = !args.empty() && args[0] != "cut";
        // args[0] is read only when there is one; the first case has no arguments at all. It and
        // the unknown command "cut" get the general hint.
        EXPECT_TRUE(result.err.ends_with(UsageHint(known ? args[0] : "") + "\n")) << result.err;
        // Errors go to stderr only, so a script that reads stdout gets nothing from a refused
        // command.
        EXPECT_EQ(result.out, "");
    }
    // The split cases name an existing file, so any of them that got past the command line could
    // have left pieces here.
    EXPECT_EQ(ListDir(Data()), std::vector<std::string>{"A.DOC"});
}

TEST_F(CliTest, HelpAndVersionGoToStdout) {
    // None of these commands has a file name, so help must be dealt with before missing arguments
    // are complained of: "split" alone is a usage error.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"split", "--help"}, {"restore", "--help"}, {"settings", "--help"}}) {
        CliResult result = Run(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_NE(result.out.find("使い方: zelto-cli"), std::string::npos) << result.out;
        EXPECT_EQ(result.err, "");
    }
    // --version gives the same line with and without a command before it, and is compared whole.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--version"}, {"split", "--version"}}) {
        CliResult result = Run(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, std::string("zelto-cli ") + ZELTO_VERSION + "\n");
    }
}

}  // namespace

}  // namespace zelto::testing
