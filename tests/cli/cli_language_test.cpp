// zelto-cli speaks English unless the message locale is Japanese, and what it writes beside the
// pieces does not depend on the language.
#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "cli_fixture.h"

namespace zelto::testing {
namespace {

namespace fs = std::filesystem;

// The cast matters where char is signed: a byte such as 0xE3, which begins many UTF-8 kana, would
// be negative there and pass as below 0x80. Empty text passes, so a caller also has to look for
// the text it expects.
bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// CliStart asks for "ja" unless told otherwise, so an English run has to set the language itself;
// all other fields keep their defaults.
CliStart InEnglish() {
    CliStart start;
    start.language = "en";
    return start;
}

// Columns on a terminal: East Asian wide characters take two, half-width katakana one.
std::size_t Columns(const std::string& line) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < line.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
        }
        columns += point >= 0x1100 && !(point >= 0xFF61 && point <= 0xFF9F) ? 2 : 1;
        i += length;
    }
    return columns;
}

// Every help in both languages: the usage naming what each command takes, --version, the exit
// statuses, and no line wider than a terminal of 80 columns can show whole.
TEST_F(CliTest, EveryHelpKeepsTheConventionsInBothLanguages) {
    struct Help {
        std::vector<std::string> args;
        std::string usage[2];  // Japanese, English
    };
    const Help helps[] = {
        {{"--help"},
         {"        zelto-cli verify [オプション] リスト.zlt | 最初の断片\n",
          "       zelto-cli verify [options] LIST.zlt | FIRST-PIECE\n"}},
        {{"split", "--help"},
         {"使い方: zelto-cli split [オプション] ファイル\n",
          "Usage: zelto-cli split [options] FILE\n"}},
        {{"restore", "-h"},
         {"使い方: zelto-cli restore [オプション] リスト.zlt | 最初の断片\n",
          "Usage: zelto-cli restore [options] LIST.zlt | FIRST-PIECE\n"}},
        {{"verify", "--help"},
         {"使い方: zelto-cli verify [オプション] リスト.zlt | 最初の断片\n",
          "Usage: zelto-cli verify [options] LIST.zlt | FIRST-PIECE\n"}},
        {{"repair", "--help"},
         {"使い方: zelto-cli repair [オプション] リスト.zlt | 最初の断片 | 名前.par2\n",
          "Usage: zelto-cli repair [options] LIST.zlt | FIRST-PIECE | NAME.par2\n"}},
        {{"settings", "--help"},
         {"使い方: zelto-cli settings [show]\n", "Usage: zelto-cli settings [show]\n"}},
    };
    for (const Help& help : helps) {
        for (int english = 0; english < 2; ++english) {
            CliStart start;
            start.language = english ? "en" : "ja";
            SCOPED_TRACE(help.args.front() + " " + start.language);
            const CliResult result = Run(help.args, start);
            EXPECT_EQ(result.status, 0);
            EXPECT_NE(result.out.find(help.usage[english]), std::string::npos) << result.out;
            EXPECT_NE(result.out.find("--version"), std::string::npos) << result.out;
            EXPECT_NE(
                result.out.find(english ? "\nExit status:\n  0  " : "\n終了ステータス:\n  0  "),
                std::string::npos)
                << result.out;
            EXPECT_EQ(result.out.find("Cancel"), std::string::npos);
            EXPECT_EQ(result.out.find("中止ボタン"), std::string::npos);
            std::size_t at = 0;
            for (std::size_t end; (end = result.out.find('\n', at)) != std::string::npos;
                 at = end + 1) {
                const std::string line = result.out.substr(at, end - at);
                EXPECT_LE(Columns(line), 79u) << line;
            }
        }
    }
    const CliResult version = Run({"settings", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("zelto-cli ")) << version.out;
    // The sentence on Ctrl-C, where the command stops at a piece's end.
    EXPECT_NE(Run({"split", "--help"}, InEnglish())
                  .out.find("Ctrl-C asks whether to stop once the current piece is done; a second\n"
                            "Ctrl-C quits at once, keeping the pieces written so far.\n"),
              std::string::npos);
}

TEST_F(CliTest, TheFilesOfASplitAreTheSameBytesInEitherLanguage) {
    const std::string input = PatternBytes(70000);
    const std::vector<std::string> names = {"REPORT.000", "REPORT.001",    "REPORT.bat",
                                            "REPORT.sh",  "REPORT.sha256", "REPORT.zlt"};
    std::vector<std::string> written[2];
    int i = 0;
    for (const char* language : {"ja", "en"}) {
        const std::string folder = Data(language) + "/";
        fs::create_directory(folder);
        WriteFileBytes(folder + "REPORT.DOC", input);
        CliStart start;
        start.language = language;
        CliResult result = Run({"split", "-q", "-b", "40000", "--zero-pad", "--bat", "--zlt",
                                "--sha256", "--sh", folder + "REPORT.DOC"},
                               start);
        ASSERT_EQ(result.status, 0) << result.err;
        for (const std::string& name : names) {
            written[i].push_back(ReadFileBytes(folder + name));
        }
        ++i;
    }
    for (std::size_t n = 0; n < names.size(); ++n) {
        EXPECT_FALSE(written[0][n].empty()) << names[n];
        // The batch file shows its lines in the splitting user's language, to a console in that
        // language; the rest is the same.
        if (names[n] == "REPORT.bat") {
            EXPECT_NE(written[0][n], written[1][n]);
            EXPECT_TRUE(IsAscii(written[1][n])) << written[1][n];
        } else {
            EXPECT_EQ(written[0][n], written[1][n]) << names[n];
        }
    }
}

// Every message, question, report and help text in English, and none of them Japanese.
TEST_F(CliTest, SpeaksEnglishOutsideAJapaneseLocale) {
    WriteFileBytes(Data("DATA"), PatternBytes(5000));
    WriteFileBytes(Data("IN.par2"), PatternBytes(3000));
    ASSERT_EQ(Run({"split", "-q", "-b", "2000", "--no-zero-pad", "--sha256", Data("DATA")}).status,
              0);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string shows;  // in stdout or stderr
    };
    const std::vector<Case> cases = {
        // The form of the system's tools: lower case after the name, no full stop, the hint
        // naming the command's own help.
        {{}, 2, "zelto-cli: missing command\nTry 'zelto-cli --help' for more information.\n"},
        {{"--frob"},
         2,
         "zelto-cli: unrecognized option '--frob'\nTry 'zelto-cli --help' for more information.\n"},
        {{"frobnicate"}, 2, "zelto-cli: unknown command 'frobnicate'\n"},
        {{"split"},
         2,
         "zelto-cli: no file to split was given\n"
         "Try 'zelto-cli split --help' for more information.\n"},
        {{"split", "--first", "x", "f"}, 2, "zelto-cli: the first number 'x' is not valid."},
        {{"split", "-b", "0", "f"}, 2, "zelto-cli: the piece size '0' is not valid."},
        {{"split", "--nonsense", "f"}, 2, "zelto-cli: unrecognized option '--nonsense'\n"},
        {{"restore"}, 2, "zelto-cli: no restore list was given\n"},
        {{"settings", "set", "Bad=1"}, 2, "zelto-cli: unknown setting: Bad\n"},
        {{"split", "-q", Data("none")},
         1,
         "zelto-cli: cannot open '" + Data("none") + "': No such file or directory\n"},
        {{"split", "-q", "--no-confirm", Data("DATA.0") + "/x"}, 1, "The file could not be split."},
        {{"split", "-q", "--confirm", Data("DATA")},
         1,
         "Start the split? [y/n] \nzelto-cli: there is no terminal to answer the question."},
        {{"split", "-q", "--recovery", "1", Data("IN.par2")},
         1,
         "Cannot write over the file being split."},
        // A file that says 4096 bytes and gives a few.
        {{"split", "-q", "-d", Data(), "/sys/devices/system/cpu/online"},
         1,
         "The file changed while it was being split (it became shorter). The split stops.\n"
         "/sys/devices/system/cpu/online\n"},
        {{"restore", "-q", Data("none.zlt")},
         1,
         "zelto-cli: cannot open the restore list: '" + Data("none.zlt") + "'\n"},
        {{"verify", Data("DATA.zlt")},
         0,
         "DATA.0: OK\nDATA.1: OK\nDATA.2: OK\nAll 3 pieces match their checksums.\n"},
        {{"--help"}, 0, "Usage: zelto-cli split [options] FILE\n"},
        {{"split", "--help"}, 0, "  -y, --yes         answer yes to every question\n"},
        {{"restore", "--help"}, 0, "Usage: zelto-cli restore [options] LIST.zlt | FIRST-PIECE\n"},
        {{"verify", Data("DATA")},
         1,
         "zelto-cli: this is not a restore list (nor a first piece, such as NAME.0 or NAME.001, "
         "which a restore takes too): '" +
             Data("DATA") + "'\n"},
        {{"verify", "--help"}, 0, "Exit status:\n  0  all pieces present"},
        {{"settings", "--help"}, 0, "show prints the settings the next run uses"},
        {{"settings", "show"}, 0, "Cut.CutSize=1457664 (default)\n"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& arg : c.args) {
            joined += arg + " ";
        }
        SCOPED_TRACE(joined);
        CliResult result = Run(c.args, InEnglish());
        EXPECT_EQ(result.status, c.status) << result.err;
        const std::string shown = result.out + result.err;
        EXPECT_NE(shown.find(c.shows), std::string::npos) << shown;
        EXPECT_TRUE(IsAscii(shown)) << shown;
    }
    // A damaged piece and a missing one, as verify reports them.
    WriteFileBytes(Data("DATA.1"), PatternBytes(2000, 9));
    fs::remove(Data("DATA.2"));
    CliResult result = Run({"verify", Data("DATA.zlt")}, InEnglish());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              "DATA.0: OK\nDATA.1: damaged (checksum mismatch)\n"
              "DATA.2: missing (or not a regular file)\n"
              "3 pieces: 1 OK, 1 damaged, 1 missing.\n");
    // A piece the restore and the join from the first piece cannot open, with the system's
    // reason, or what the name is instead of a piece.
    for (const char* given : {"DATA.zlt", "DATA.0"}) {
        SCOPED_TRACE(given);
        fs::remove(Data("DATA.2"));
        CliResult missing = Run({"restore", "-q", Data(given)}, InEnglish());
        EXPECT_EQ(missing.status, 1);
        fs::create_symlink("DATA.0", Data("DATA.2"));
        CliResult link = Run({"restore", "-q", Data(given)}, InEnglish());
        EXPECT_EQ(link.status, 1);
        // The join from a first piece finds the set in the folder: a missing last piece is one
        // its checksum file names, which a line of its own says.
        if (std::string(given) == "DATA.zlt") {
            EXPECT_EQ(missing.err, "zelto-cli: cannot open '" + Data("DATA.2") +
                                       "': No such file or directory\n"
                                       "The file could not be restored.\n");
        }
        EXPECT_EQ(link.err, "zelto-cli: cannot open '" + Data("DATA.2") +
                                "': Is a symbolic link\nThe file could not be restored.\n");
    }
}

// verify and repair count with their nouns, and without a checksum file say once who checked
// the contents.
TEST_F(CliTest, VerifyCountsWithTheirNounsInEnglish) {
    WriteFileBytes(Data("ONE.BIN"), PatternBytes(500));
    ASSERT_EQ(Run({"split", "-q", "-b", "1000", "--no-zero-pad", Data("ONE.BIN")}).status, 0);
    CliResult one = Run({"verify", Data("ONE.zlt")}, InEnglish());
    EXPECT_EQ(one.out, "ONE.0: OK\nThe one piece matches its checksum.\n");

    WriteFileBytes(Data("DATA.BIN"), PatternBytes(5000));
    ASSERT_EQ(Run({"split", "-q", "-b", "2000", "--no-zero-pad", "--no-sha256", "--recovery", "1",
                   Data("DATA.BIN")})
                  .status,
              0);
    CliResult checked = Run({"verify", Data("DATA.zlt")}, InEnglish());
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.out,
              "DATA.0: present (not checked)\nDATA.1: present (not checked)\n"
              "DATA.2: present (not checked)\nAll 3 pieces are there. There is no checksum file '" +
                  Data("DATA.sha256") +
                  "'; the recovery files check the contents:\n"
                  "Every piece matches the recovery files.\n");
    fs::remove(Data("DATA.0"));
    fs::remove(Data("DATA.1"));
    EXPECT_NE(Run({"verify", Data("DATA.zlt")}, InEnglish()).out.find("\nMissing: 2 of 3 pieces."),
              std::string::npos);
    CliResult shortOfOne = Run({"repair", Data("DATA.zlt")}, InEnglish());
    EXPECT_EQ(shortOfOne.status, 1);
    EXPECT_NE(shortOfOne.out.find(": 1 more recovery slice is needed.\n"), std::string::npos)
        << shortOfOne.out;
    EXPECT_EQ(shortOfOne.out.find("slices are"), std::string::npos) << shortOfOne.out;
}

}  // namespace
}  // namespace zelto::testing
