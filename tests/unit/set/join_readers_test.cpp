#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "check_files_properties.h"
#include "temp_dir.h"

#include "set/check_files.h"
#include "set/piece_naming.h"

namespace zelto::testing {
namespace {

// The naming a first piece is taken under when it is the only one, as the set finder takes the
// first of them.
PieceNaming LikeliestNaming(const std::string& first) {
    std::vector<PieceNaming> namings = PieceNaming::ForFirstPiece(first);
    EXPECT_FALSE(namings.empty()) << first;
    return namings.front();
}

// The names around each place a naming widens, and that every name reads back as its place.
TEST(PieceNamingTest, NamesWidenWhereTheSplittersWidenThem) {
    struct Case {
        std::string first;
        std::int64_t index;
        std::string name;
    } cases[] = {
        {"DATA.001", 0, "DATA.001"},
        {"DATA.001", 998, "DATA.999"},
        {"DATA.001", 999, "DATA.1000"},
        {"DATA.000", 1000, "DATA.1000"},
        {"DATA.0", 9, "DATA.9"},
        {"DATA.0", 10, "DATA.10"},
        {"DATA.5", 0, "DATA.5"},
        {"a.b.c.01", 99, "a.b.c.100"},
        {"xaa", 1, "xab"},
        {"xaa", 649, "xyz"},
        {"xaa", 650, "xzaaa"},
        {"xaa", 650 + 16899, "xzyzz"},
        {"xaa", 650 + 16900, "xzzaaaa"},
        {"x00", 89, "x89"},
        {"x00", 90, "x9000"},
        {"x00", 90 + 899, "x9899"},
        {"x00", 90 + 900, "x990000"},
        {"disk.iso.aa", 26, "disk.iso.ba"},
        {"xaaa", 26, "xaba"},  // split -a 3, not xa's widening naming
        {"xa", 25, "xz"},
        {"x00.part", 11, "x11.part"},
        {"xaa.part", 650, "xzaaa.part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " #" + std::to_string(c.index));
        const PieceNaming naming = LikeliestNaming(c.first);
        EXPECT_EQ(naming.NameAt(c.index), c.name);
        EXPECT_EQ(naming.IndexOf(c.name), c.index);
    }
}

TEST(PieceNamingTest, NamesOfNoPlaceAreNotPieces) {
    struct Case {
        std::string first, other;
    } cases[] = {
        {"DATA.001", "DATA.0002"},  // wider than needed
        {"DATA.001", "DATA.000"},   // before the first
        {"DATA.001", "DATA.00a"},  {"DATA.001", "DATA.001.sha256"},
        {"DATA.001", "OTHER.002"}, {"xaa", "xza"},  // split widens before z
        {"xaa", "xzaa"},           {"xaa", "xaA"},
        {"x00", "x9a00"},          {"x00", "x90"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LikeliestNaming(c.first).IndexOf(c.other), std::nullopt)
            << c.first << " / " << c.other;
    }
    for (const char* notFirst : {"DATA", "DATA.", ".001", "xab", "DATA.zlt", "a", "x.ab"}) {
        EXPECT_TRUE(PieceNaming::ForFirstPiece(notFirst).empty()) << notFirst;
    }
    // What one file alone cannot show: taken only with the second piece beside it.
    for (const char* alone : {"x01", "aa", "data", "photo_aa.jpg", "report2024"}) {
        const std::vector<PieceNaming> namings = PieceNaming::ForFirstPiece(alone);
        EXPECT_FALSE(namings.empty()) << alone;
        EXPECT_TRUE(std::ranges::all_of(namings, &PieceNaming::NeedsSecondPiece)) << alone;
    }
}

// Hex suffixes (split -x) read as hex, digits from another start as that start, and where the
// numbering says the set starts.
TEST(PieceNamingTest, SuffixesAreReadInTheirOwnBase) {
    struct Case {
        std::string first, name;
        std::optional<std::int64_t> decimal, hex;  // the place under each naming
    } cases[] = {
        {"x00", "x0a", std::nullopt, 10},
        {"x00", "x10", 10, 16},
        {"x00", "xef", std::nullopt, 239},
        {"x00", "xf000", std::nullopt, 240},
        {"x05", "x10", 5, 11},
        {"x05", "x04", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " / " + c.name);
        std::vector<std::optional<std::int64_t>> places;
        for (const PieceNaming& naming : PieceNaming::ForFirstPiece(c.first)) {
            if (naming.BaseName() == "x") {
                places.push_back(naming.IndexOf(c.name));
            }
        }
        EXPECT_NE(std::ranges::find(places, c.decimal), places.end());
        EXPECT_NE(std::ranges::find(places, c.hex), places.end());
    }
    EXPECT_EQ(LikeliestNaming("x05").NameBeforeFirst(), "x04");
    EXPECT_FALSE(LikeliestNaming("g.bin.001").StartsLate());
    EXPECT_TRUE(LikeliestNaming("g.bin.002").StartsLate());
    // The dotted form says where it starts: no other start is read into it.
    for (const PieceNaming& naming : PieceNaming::ForFirstPiece("g.bin.002")) {
        EXPECT_TRUE(naming.StartsLate());
    }
}

TEST(PieceNamingTest, BaseNameIsTheJoinedFilesName) {
    EXPECT_EQ(LikeliestNaming("disk.iso.001").BaseName(), "disk.iso");
    EXPECT_EQ(LikeliestNaming("REPORT.000").BaseName(), "REPORT");
    EXPECT_EQ(LikeliestNaming("disk.iso.aa").BaseName(), "disk.iso");
    EXPECT_EQ(LikeliestNaming("disk.iso_aa").BaseName(), "disk.iso");
    EXPECT_EQ(LikeliestNaming("xaa").BaseName(), "x");
    EXPECT_EQ(LikeliestNaming("xaaa").BaseName(), "x");
    // Any prefix as split names it by default, not one letter longer under -a 1.
    EXPECT_EQ(LikeliestNaming("photosaa").BaseName(), "photos");
    EXPECT_EQ(LikeliestNaming("qaa").BaseName(), "q");
    EXPECT_EQ(LikeliestNaming("qaa.part").BaseName(), "q.part");
    EXPECT_EQ(LikeliestNaming("xaa.part").BaseName(), "x.part");
    EXPECT_EQ(LikeliestNaming("disk_00.iso").BaseName(), "disk.iso");
    EXPECT_EQ(LikeliestNaming("DATA.001").NameBeforeFirst(), "DATA.000");
    EXPECT_EQ(LikeliestNaming("DATA.000").NameBeforeFirst(), std::nullopt);
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) {
        bytes += static_cast<char>(v);
    }
    return bytes;
}

TEST(CheckFilesTest, CrcFileOfTotalCommander) {
    // CR LF lines; the name in the Windows code page (CP932 here) and in UTF-8.
    const CrcFileInfo info = ParseCrcFile(
        "filename=\x83\x66\x81\x5B\x83\x5E.bin\r\nsize=1234567890123\r\ncrc32=89ABCDEF\r\n");
    EXPECT_EQ(info.Name(), "データ.bin");
    EXPECT_EQ(info.size, 1234567890123);
    EXPECT_EQ(info.crc32, Bytes({0x89, 0xAB, 0xCD, 0xEF}));

    const CrcFileInfo both = ParseCrcFile(
        "FileName=plain.bin\nfilenameutf8=\xE3\x83\x87.bin\nSIZE= 12 \ncrc32=0000000g\n");
    EXPECT_EQ(both.Name(), "デ.bin");
    EXPECT_EQ(both.size, 12);
    EXPECT_EQ(both.crc32, std::nullopt);
    EXPECT_EQ(ParseCrcFile("size=-5\nsize=9999999999999999999\n").size, std::nullopt);
}

TEST(CheckFilesTest, SfvLines) {
    const CheckEntries entries = ParseSfvFile(
        "; made by a tool 2026-12-20\r\n"
        "disk.iso.001 01234567\r\n"
        "name with  blanks.002\t89abcdef  \r\n"
        "twice 00000000\ntwice 00000001\n"
        "short 0123456\nnocrc\n 00000002\n");
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.at("disk.iso.001"), Bytes({0x01, 0x23, 0x45, 0x67}));
    EXPECT_EQ(entries.at("name with  blanks.002"), Bytes({0x89, 0xAB, 0xCD, 0xEF}));
    EXPECT_EQ(entries.at("twice"), std::nullopt);
}

TEST(CheckFilesTest, DigestLinesInCoreutilsAndBsdForms) {
    const std::string md5(32, 'a'), sha(64, 'B');
    const CheckEntries md5s = ParseDigestFile(
        md5 + "  text\n" + md5 + " *binary\r\n" + "MD5 (bsd (1).bin) = " + md5 + "\n" + "\\" + md5 +
            "  back\\\\slash\\nline\n" + md5 + " one-blank\n" + "SHA256 (x) = " + sha + "\n",
        CheckKind::Md5);
    EXPECT_EQ(md5s.size(), 4u);
    for (const char* name : {"text", "binary", "bsd (1).bin", "back\\slash\nline"}) {
        EXPECT_EQ(md5s.at(name), std::string(16, '\xAA')) << name;
    }
    const CheckEntries shas = ParseDigestFile(
        "\\SHA256 (a\\nb) = " + sha + "\n" + sha + "  x\n" + sha + "  \n", CheckKind::Sha256);
    EXPECT_EQ(shas.size(), 2u);
    EXPECT_EQ(shas.at("a\nb"), std::string(32, '\xBB'));
    EXPECT_TRUE(shas.contains("x"));
}

// Every input the fuzzer kept (tests/fuzz/corpus) replays in each test run.
TEST(CheckFilesTest, FuzzCorpusReplays) {
    const std::filesystem::path corpus =
        std::filesystem::path(ZELTO_FUZZ_CORPUS) / "check_files_fuzz";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        EXPECT_EQ(CheckFileProperties(ReadFileBytes(entry.path())), "") << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << corpus;
}

}  // namespace
}  // namespace zelto::testing
