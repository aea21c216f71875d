// The checksum file's reader: sha256sum's lines, read in pieces of any size, kept only for the
// names a set needs.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <utility>
#include <vector>

#include "set/sum_file.h"
#include "sum_file_check.h"
#include "temp_dir.h"

namespace zelto::testing {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;  // name, digest in hex

// What the parser hands over for `text`, fed in pieces of `step` bytes.
Lines Parsed(const std::string& text, std::size_t step = 1 << 20) {
    Lines lines;
    SumFileParser parser([&](std::string_view name, const Sha256Digest& digest) {
        lines.emplace_back(std::string(name), ToHex(digest));
    });
    for (std::size_t at = 0; at < text.size(); at += step) {
        parser.Feed(std::string_view(text).substr(at, step));
    }
    parser.End();
    return lines;
}

const std::string h0(64, '0'), hA = std::string(63, 'a') + "B", ha = std::string(63, 'a') + "b",
                               hF(64, 'f');

TEST(SumFileParserTest, ReadsTheLinesSha256sumReads) {
    struct Case {
        const char* what;
        std::string text;
        Lines lines;
    } cases[] = {
        {"text mark", h0 + "  DATA.0\n", {{"DATA.0", h0}}},
        {"binary mark, CR LF, upper case", hA + " *DATA 1\r\n", {{"DATA 1", ha}}},
        {"one CR only", h0 + "  B\r\r\n", {{"B\r", h0}}},
        {"escaped", "\\" + hF + "  a\\\\b\\nc\\rd\n", {{"a\\b\nc\rd", hF}}},
        {"blanks and tabs first",
         " \t " + h0 + "  X\n" + "\t\\" + h0 + "  Y\\\\\n",
         {{"X", h0}, {"Y\\", h0}}},
        {"a tab after the digest", h0 + "\t X\n", {{"X", h0}}},
        {"one-character names", h0 + "  a\n" + hF + " *b\n", {{"a", h0}, {"b", hF}}},
        {"no line end at the end", h0 + "  LAST", {{"LAST", h0}}},
        {"tagged",
         "SHA256 (T) = " + h0 + "\n" + "SHA256(U)=" + hA + "\n" + " SHA256 (V)\t= " + h0 + "\n" +
             "SHA256 (c) = d) = " + hF + "\n" + "\\SHA256 (n\\nl) = " + h0 + "\r\n",
         {{"T", h0}, {"U", ha}, {"V", h0}, {"c) = d", hF}, {"n\nl", h0}}},
        // The reversed form ("HEX NAME"): the first plain line decides, as in sha256sum.
        {"reversed",
         h0 + " R\n" + h0 + "  S\n" + h0 + " *T\n",
         {{"R", h0}, {" S", h0}, {"*T", h0}}},
        {"marked first", h0 + "  S\n" + h0 + " R\n", {{"S", h0}}},
        {"a name of one blank", h0 + "  \n", {{" ", h0}}},
        // "./" names the same file; "-" is sha256sum's standard input, no file of ours.
        {"dot slash", h0 + "  ./-\n" + h0 + "  ./P.1\n", {{"-", h0}, {"P.1", h0}}},
        {"standard input", h0 + "  -\n" + "SHA256 (-) = " + h0 + "\n", {}},
        {"not lines of a checksum",
         "xyz  JUNK\n" + h0.substr(1) + "  SHORT\n" + h0 + "\n" + h0 + " \n" + h0 + "*N\n" + "\\" +
             h0 + "  BAD\\x\n" + "\\" + h0 + "  END\\\n" + "SHA256  (a) = " + h0 + "\n" +
             "SHA256 (a) = " + h0 + " \n" + "sha256 (a) = " + h0 + "\n" + "SHA256 (a) = " + h0 +
             "0\n" + "# comment\n",
         {}},
        {"a NUL byte", h0 + "  A" + std::string(1, '\0') + "B\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Parsed(c.text), c.lines);
        // Handed over a byte at a time, a line is read the same.
        EXPECT_EQ(Parsed(c.text, 1), c.lines);
    }
}

TEST(SumFileParserTest, ALineTooLongIsSkippedWholeNeverCut) {
    // Cut at the bound, this line would name "P.1".
    const std::string padded = std::string(kMaxSumLine - 64 - 2 - 3, ' ') + h0 + "  P.1";
    EXPECT_EQ(Parsed(padded + "\n" + h0 + "  NEXT\n", 4096), (Lines{{"P.1", h0}, {"NEXT", h0}}));
    EXPECT_EQ(Parsed(padded + "x\n" + h0 + "  NEXT\n", 4096), (Lines{{"NEXT", h0}}));
    EXPECT_EQ(Parsed(padded + "x"), Lines{});
}

TEST(SumFileDigestsTest, KeepsTheWantedNamesOnly) {
    SumFileDigests digests;
    for (const char* name : {"P.0", "P.1", "P.2", "P.0", "WHOLE"}) {
        digests.Want(name);
    }
    digests.Seal();
    const auto d0 = DigestFromHex(h0), dF = DigestFromHex(hF);
    digests.Take("P.0", *d0);
    digests.Take("P.0", *d0);  // the same twice is one
    digests.Take("P.1", *d0);
    digests.Take("P.1", *dF);  // two digests: nothing can match
    digests.Take("OTHER", *d0);
    digests.Take("WHOLE", *dF);
    ASSERT_NE(digests.Find("P.0"), nullptr);
    EXPECT_EQ(*digests.Find("P.0"), d0);
    ASSERT_NE(digests.Find("P.1"), nullptr);
    EXPECT_EQ(*digests.Find("P.1"), std::nullopt);
    EXPECT_EQ(digests.Find("P.2"), nullptr);
    EXPECT_EQ(digests.Find("OTHER"), nullptr);
    EXPECT_EQ(*digests.Find("WHOLE"), dF);
}

TEST(SumFileLineTest, NamesStandardInputsNameAsAFile) {
    const Sha256Digest digest = *DigestFromHex(h0);
    EXPECT_EQ(SumFileLine(digest, "P.1"), h0 + "  P.1\n");
    EXPECT_EQ(SumFileLine(digest, "-"), h0 + "  ./-\n");
    EXPECT_EQ(Parsed(SumFileLine(digest, "-")), (Lines{{"-", h0}}));
}

// Every input the fuzzer kept (tests/fuzz/corpus) replays in each test run against the system's
// sha256sum.
TEST(SumFileParserTest, FuzzCorpusReplaysAgainstSha256sum) {
    const std::filesystem::path corpus = std::filesystem::path(ZELTO_FUZZ_CORPUS) / "sum_file_fuzz";
    TempDir scratch;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        EXPECT_EQ(CheckSumFileAgainstSha256sum(scratch.Path(), ReadFileBytes(entry.path())), "")
            << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << corpus;
}

}  // namespace
}  // namespace zelto::testing
