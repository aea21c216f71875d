#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "join/join_job.h"
#include "join/join_messages.h"
#include "platform/md5.h"
#include "platform/sha256.h"
#include "restore/restore_messages.h"
#include "restore_test_support.h"
#include "split/split_job.h"
#include "traced_child.h"

namespace zelto::testing {
namespace {

namespace fs = std::filesystem;

// Runs a command of the system's own tools in `folder`; the test's paths hold no quote.
void RunIn(const std::string& folder, const std::string& command) {
    const std::string line = "cd '" + folder + "' && (" + command + ") >/dev/null 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << command;
}

std::string Fixture(const std::string& name) {
    return std::string(ZELTO_FIXTURES) + "/join/" + name;
}

class JoinJobTest : public ::testing::Test {
  protected:
    std::int32_t Join(const std::string& first, const std::string& destFolder = "") {
        CJoinJob job(host, dir / first, destFolder, 0);
        return job.Restore();
    }
    // The pieces of `bytes` cut every `size` bytes, named by `name(k)`.
    template <typename Name>
    void Cut(const std::string& bytes, std::size_t size, Name name) {
        for (std::size_t at = 0, k = 0; at < bytes.size(); at += size, ++k) {
            WriteFileBytes(dir / name(k), bytes.substr(at, size));
        }
    }
    void CutDotted(const std::string& bytes, std::size_t size, const std::string& stem = "DATA",
                   int first = 1) {
        Cut(bytes, size, [&](std::size_t k) {
            std::string number = std::to_string(first + static_cast<int>(k));
            return stem + "." + std::string(3 - std::min<std::size_t>(3, number.size()), '0') +
                   number;
        });
    }
    void CopyFixtureSet(const std::string& set) {
        fs::copy(Fixture(set), dir.Path(), fs::copy_options::recursive);
    }

    TempDir dir;
    ScriptedHost host;
    const std::string input = PatternBytes(3000, 5);
};

// Sets cut by the real tools join to the file they were cut from, under the pieces' base name,
// and nothing else is written.
TEST_F(JoinJobTest, JoinsWhatTheSystemsSplitterCut) {
    struct Case {
        std::size_t size;
        std::string command, first, output;
    } cases[] = {
        {3000, "split -b 1000 source", "xaa", "x"},
        {3000, "split -d -b 999 source", "x00", "x"},
        {3000, "split -b 1024 source disk.iso.", "disk.iso.aa", "disk.iso"},
        {3000, "split -a 3 -b 100 source part_", "part_aaa", "part"},
        {3000, "split -d -a 4 -b 100 source p_", "p_0000", "p"},
        {3000, "split -b 100 source data", "dataaa", "data"},
        {3000, "split -n 7 source", "xaa", "x"},      // the last piece is the largest
        {700, "split -b 1 source", "xaa", "x"},       // widened past xyz: xzaaa
        {95, "split -d -b 1 source", "x00", "x"},     // widened past x89: x9000
        {676, "split -a 2 -b 1 source", "xaa", "x"},  // xza..xzz, not widened
        {1, "split -b 10 source", "xaa", "x"},
        // Hex digits: x0a..x0f between x09 and x10, widened past xef.
        {3000, "split -x -b 200 source", "x00", "x"},
        {300, "split -x -b 1 source", "x00", "x"},  // xf000 after xef
        {3000, "split -x -a 3 -b 100 source", "x000", "x"},
        // Digits from another start, never widened.
        {3000, "split --numeric-suffixes=5 -b 100 source", "x05", "x"},
        {3000, "split --hex-suffixes=5 -b 100 source", "x05", "x"},
        {3000, "split -d -a 3 --numeric-suffixes=1 -b 1000 source g.bin.", "g.bin.001", "g.bin"},
        // One place, and three: split's prefix x, not xa.
        {3000, "split -a 1 -b 1000 source", "xa", "x"},
        {3000, "split -a 1 -d -b 300 source", "x0", "x"},
        {3000, "split -a 3 -b 300 source", "xaaa", "x"},
        // An additional suffix stays on the joined file's name.
        {3000, "split --additional-suffix=.part -b 1000 source", "xaa.part", "x.part"},
        {3000, "split -d --additional-suffix=.iso -b 1000 source disk_", "disk_00.iso", "disk.iso"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TempDir dir;
        const std::string bytes = PatternBytes(c.size, 9);
        WriteFileBytes(dir / "source", bytes);
        RunIn(dir.Path(), c.command);
        const auto before = Snapshot(dir.Path());
        ScriptedHost host;
        CJoinJob job(host, dir / c.first, "", 0);
        ASSERT_EQ(job.Restore(), 0) << ::testing::PrintToString(host.BoxTexts());
        // No check file: the join says where the pieces ran out, which nothing proves the end.
        std::vector<std::string> names = ListDir(dir.Path());
        std::erase(names, "source");
        EXPECT_EQ(host.BoxTexts(),
                  (std::vector<std::string>{join_text::kEndUnproven,
                                            dir / *std::ranges::max_element(names)}));
        EXPECT_TRUE(ReadFileBytes(dir / c.output) == bytes);
        auto after = Snapshot(dir.Path());
        after.erase(dir / c.output);
        EXPECT_TRUE(after == before);
    }
}

// The calls a split makes on files and folders; the heap's are not counted (they vary with
// what the child inherits).
long RunToFileCall(TracedChild& child) {
    for (;;) {
        const long call = child.RunToNextCall();
        if (call != SYS_brk && call != SYS_mmap && call != SYS_munmap && call != SYS_mremap &&
            call != SYS_mprotect && call != SYS_madvise) {
            return call;
        }
    }
}

// A split killed at each of its calls in turn (as by the user, a full disk or a power cut, it
// keeps the pieces it wrote, a short one among them): a join from the first piece either
// rebuilds the whole input or refuses, naming what tells it the set is cut, and verify the same.
// It used to join the pieces there were and exit 0 with a shorter file.
TEST_F(JoinJobTest, ASplitCutShortIsNeverJoinedAsWhole) {
    fs::create_directory(dir / "in");
    const std::string bytes = PatternBytes(30000, 7);
    WriteFileBytes(dir / "in/D.bin", bytes);
    int refused = 0, whole = 0;
    for (int step = 1;; ++step) {
        SCOPED_TRACE(step);
        TracedChild child([&] {
            ScriptedHost host;
            CSplitJob split(host, dir / "in/D.bin", dir.Path(), 7000, 0, 1, 0);
            return split.Split();
        });
        int k = 0;
        while (k < step && RunToFileCall(child) >= 0) {
            ++k;
        }
        const bool ranToItsEnd = k < step;  // every call has been tried
        if (!ranToItsEnd) {
            child.Kill();
        }
        if (FileExists(dir / "D.0")) {
            ScriptedHost host;
            CJoinJob job(host, dir / "D.0", "", 0);
            if (job.Restore() == 0) {
                EXPECT_TRUE(ReadFileBytes(dir / "D") == bytes);
                ++whole;
            } else {
                EXPECT_EQ(host.BoxTexts(), (std::vector<std::string>{join_text::kUnfinished,
                                                                     dir / "D.zelto-unfinished"}));
                ScriptedHost checkHost;
                CJoinJob check(checkHost, dir / "D.0", "", 0);
                EXPECT_FALSE(check.Check([](const std::string&, PieceState) {}));
                EXPECT_EQ(checkHost.BoxTexts(), host.BoxTexts());
                ++refused;
            }
        }
        for (const std::string& name : ListDir(dir.Path())) {
            if (name != "in") {
                fs::remove(dir / name);
            }
        }
        if (ranToItsEnd) {
            break;
        }
    }
    EXPECT_GT(refused, 3);
    EXPECT_GT(whole, 0);
}

// 7-Zip's volumes (NAME.001, NAME.002, ...) are a plain split of the archive.
TEST_F(JoinJobTest, JoinsSevenZipVolumes) {
    WriteFileBytes(dir / "source", PatternBytes(5000, 3));
    RunIn(dir.Path(), "7z a -mx=0 -v2k arc.7z source");
    ASSERT_TRUE(FileExists(dir / "arc.7z.003"));
    RunIn(dir.Path(), "cat arc.7z.001 arc.7z.002 arc.7z.003 > whole.7z");
    ASSERT_EQ(Join("arc.7z.001"), 0) << ::testing::PrintToString(host.BoxTexts());
    EXPECT_TRUE(ReadFileBytes(dir / "arc.7z") == ReadFileBytes(dir / "whole.7z"));
    fs::create_directory(dir / "x");
    RunIn(dir.Path() + "x", "7z x ../arc.7z");
    EXPECT_TRUE(ReadFileBytes(dir / "x/source") == PatternBytes(5000, 3));
}

// The check files other tools write: each set is checked and named by its file.
TEST_F(JoinJobTest, JoinsGoldenSetsCheckedByTheirFiles) {
    struct Case {
        std::string set, first, output;
        bool proven;
    } cases[] = {
        {"totalcmd", "DATA.001", "データ.txt", true},    // .CRC: name, size and CRC-32
        {"sfv", "disk.iso.001", "disk.iso", true},       // .sfv of every piece
        {"md5bsd", "notes.txt.001", "notes.txt", true},  // BSD md5 of the whole
        {"sha256sums", "xaa", "x", true},                // SHA256SUMS shared with other files
        {"md5cp932", "REPORT.001", "報告書.txt", true},  // md5sum's form, the name in CP932
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        TempDir dir;
        fs::copy(Fixture(c.set), dir.Path());
        ScriptedHost host;
        CJoinJob job(host, dir / c.first, "", 0);
        ASSERT_EQ(job.Restore(), 0) << ::testing::PrintToString(host.BoxTexts());
        EXPECT_EQ(ReadFileBytes(dir / c.output), ReadFileBytes(Fixture("expected.txt")));
        EXPECT_TRUE(host.BoxTexts().empty());
    }
}

// Forms the real tools write a check file in: each proves the set, piece by piece.
TEST_F(JoinJobTest, CheckFilesInTheToolsOwnFormsProveTheSet) {
    struct Case {
        std::string what, command;
    } cases[] = {
        {"a byte-order mark before the first line",
         "{ printf '\\357\\273\\277'; md5sum DATA.0*; } > DATA.md5"},
        {"names written ./NAME", "sha256sum ./DATA.0* > DATA.sha256"},
        {"one piece's line twice, the same digest", "sha256sum DATA.0* DATA.001 > SHA256SUMS"},
        {"CR LF line ends", "sha256sum DATA.0* | sed 's/$/\\r/' > SHA256SUMS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (int k = 0; k < 3; ++k) {
            WriteFileBytes(dir / ("DATA.00" + std::to_string(k + 1)), input.substr(k * 1000, 1000));
        }
        RunIn(dir.Path(), c.command);
        ScriptedHost host;
        CJoinJob check(host, dir / "DATA.001", "", 0);
        std::vector<PieceState> states;
        ASSERT_TRUE(check.Check([&](const std::string&, PieceState s) { states.push_back(s); }))
            << ::testing::PrintToString(host.BoxTexts());
        EXPECT_EQ(states, std::vector<PieceState>(3, PieceState::Sound));
        CJoinJob job(host, dir / "DATA.001", "", 0);
        ASSERT_EQ(job.Restore(), 0) << ::testing::PrintToString(host.BoxTexts());
        EXPECT_TRUE(job.Proven());
        EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{});
        EXPECT_EQ(ReadFileBytes(dir / "DATA"), input);
    }
}

// The same sets checked without a join: what each piece is, by the check files' word on it,
// whether the whole matched, and nothing written. One changed byte shows where it can.
TEST_F(JoinJobTest, ACheckSaysWhatEachPieceIsAndWritesNothing) {
    using enum PieceState;
    struct Case {
        std::string set, first, damage;
        std::vector<PieceState> states;
        bool wholeSound, wholeDamaged, whole;
    } cases[] = {
        // .CRC gives the whole file's CRC-32 alone: the pieces are unchecked, the whole proves
        // them.
        {"totalcmd", "DATA.001", "", {Unchecked, Unchecked, Unchecked}, true, false, true},
        {"totalcmd", "DATA.001", "DATA.002", {Unchecked, Unchecked, Unchecked}, false, true, false},
        {"sfv", "disk.iso.001", "", {Sound, Sound, Sound}, false, false, true},
        {"sfv", "disk.iso.001", "disk.iso.002", {Sound, Damaged, Sound}, false, false, false},
        {"sha256sums", "xaa", "xab", {Sound, Damaged}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set + " " + c.damage);
        TempDir dir;
        fs::copy(Fixture(c.set), dir.Path());
        if (!c.damage.empty()) {
            std::string bytes = ReadFileBytes(dir / c.damage);
            bytes[bytes.size() / 2] ^= 1;
            WriteFileBytes(dir / c.damage, bytes);
        }
        const auto before = Snapshot(dir.Path());
        ScriptedHost host;
        CJoinJob job(host, dir / c.first, "", 0);
        std::vector<PieceState> states;
        const std::optional<SetCheckSummary> summary =
            job.Check([&](const std::string&, PieceState state) { states.push_back(state); });
        ASSERT_TRUE(summary) << ::testing::PrintToString(host.BoxTexts());
        EXPECT_EQ(states, c.states);
        EXPECT_TRUE(summary->haveSums);
        EXPECT_EQ(summary->wholeSound, c.wholeSound);
        EXPECT_EQ(summary->wholeDamaged, c.wholeDamaged);
        EXPECT_EQ(summary->Whole(), c.whole);
        // What the reading found is the report's (the summary says a whole that does not
        // match), never a box beside it.
        EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{});
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
    // A set it would refuse to join is refused before any piece is read, with the same box.
    TempDir dir;
    fs::copy(Fixture("sfv"), dir.Path());
    fs::remove(dir / "disk.iso.002");
    ScriptedHost host;
    CJoinJob job(host, dir / "disk.iso.001", "", 0);
    EXPECT_FALSE(job.Check([](const std::string&, PieceState) { ADD_FAILURE(); }));
    EXPECT_EQ(host.BoxTexts().size(), 2u);
}

// One changed byte in a piece, or a digest of another whole, stops the join with the file
// named, and the folder stays as it was.
TEST_F(JoinJobTest, ADigestThatDoesNotMatchChangesNothing) {
    struct Case {
        std::string set, first, damage;
        std::string output;  // named by the check file: a file of that name stays as it was
        std::string path;    // the file the box names
    } cases[] = {
        {"sfv", "disk.iso.001", "disk.iso.002", "", "disk.iso.002"},
        {"totalcmd", "DATA.001", "DATA.003", "データ.txt", "データ.txt"},
        {"md5bsd", "notes.txt.001", "notes.txt.001", "notes.txt", "notes.txt"},
        {"sha256sums", "xaa", "xab", "", "xab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        TempDir dir;
        fs::copy(Fixture(c.set), dir.Path());
        std::string bytes = ReadFileBytes(dir / c.damage);
        bytes[bytes.size() / 2] ^= 1;
        WriteFileBytes(dir / c.damage, bytes);
        if (!c.output.empty()) {
            WriteFileBytes(dir / c.output, "the old file");
        }
        const auto before = Snapshot(dir.Path());
        ScriptedHost host;
        CJoinJob job(host, dir / c.first, "", 0);
        EXPECT_EQ(job.Restore(), 1);
        // A piece's own digest names the piece and the verify that lists them all; the whole's
        // names the file.
        std::vector<std::string> boxes =
            c.path == c.damage
                ? std::vector<std::string>{Format(
                      restore_text::kPieceDamagedNamed,
                      {c.damage, restore_text::kChecksum, "zelto-cli verify " + dir / c.first})}
                : std::vector<std::string>{restore_text::kPieceDamaged, dir / c.path};
        if (!c.output.empty()) {
            boxes.insert(boxes.begin(), dir / c.output + " は既にあります。置き換えますか?");
        }
        EXPECT_EQ(host.BoxTexts(), boxes);
        EXPECT_TRUE(Snapshot(dir.Path()) == before);
    }
}

// Where the check file gives the whole file's digest and the pieces', the join hashes the whole
// alone; a damaged piece is still the one named, found after the whole failed.
TEST_F(JoinJobTest, ADamagedPieceIsNamedWhenTheWholeDigestFails) {
    TempDir dir;
    const std::string input = PatternBytes(3 * kHashSlotSize + 5, 8);
    auto hex = [](const std::string& bytes) {
        std::string text;
        for (unsigned char byte : Md5Of(bytes.data(), bytes.size())) {
            text += "0123456789abcdef"[byte >> 4];
            text += "0123456789abcdef"[byte & 15];
        }
        return text;
    };
    std::string sums = hex(input) + "  s\n";
    for (int n = 0; n < 3; ++n) {
        const std::string name = "s.00" + std::to_string(n + 1);
        const std::string piece = input.substr(n * (kHashSlotSize + 2), kHashSlotSize + 2);
        WriteFileBytes(dir / name, piece);
        sums += hex(piece) + "  " + name + "\n";
    }
    WriteFileBytes(dir / "s.md5", sums);
    std::string bytes = ReadFileBytes(dir / "s.002");
    bytes[7] ^= 1;
    WriteFileBytes(dir / "s.002", bytes);
    const auto before = Snapshot(dir.Path());
    ScriptedHost host;
    CJoinJob job(host, dir / "s.001", "", 0);
    EXPECT_EQ(job.Restore(), 1);
    EXPECT_EQ(host.BoxTexts(),
              (std::vector<std::string>{Format(
                  restore_text::kPieceDamagedNamed,
                  {"s.002", restore_text::kChecksum, "zelto-cli verify " + dir / "s.001"})}));
    EXPECT_TRUE(Snapshot(dir.Path()) == before);
}

// Sets that cannot be joined as they stand are refused before anything is written, naming the
// file that stops them.
TEST_F(JoinJobTest, SetsThatCannotBeJoinedAreRefusedAhead) {
    struct Case {
        std::string name;
        std::function<void(const TempDir&)> make;
        // `path`: the second box, the file with the system's reason below it where one is given.
        std::string first, reason, path;
    } cases[] = {
        {"gap",
         [](const TempDir& d) {
             for (const char* n : {"DATA.001", "DATA.002", "DATA.004"})
                 WriteFileBytes(d / n, "1234");
         },
         "DATA.001", join_text::kGap, "DATA.003"},
        {"from its second piece",
         [](const TempDir& d) {
             for (const char* n : {"DATA.000", "DATA.001", "DATA.002"})
                 WriteFileBytes(d / n, "12");
         },
         "DATA.001", join_text::kNotTheFirst, "DATA.000"},
        {"the first pieces gone",
         [](const TempDir& d) {
             for (const char* n : {"g.bin.002", "g.bin.003"})
                 WriteFileBytes(d / n, "12");
         },
         "g.bin.002", join_text::kFirstMissing, "g.bin.001"},
        {"a later piece of digits from another start",
         [](const TempDir& d) {
             for (const char* n : {"x04", "x05", "x06"})
                 WriteFileBytes(d / n, "12");
         },
         "x05", join_text::kNotTheFirst, "x04"},
        {"one file of a naming it alone cannot show",
         [](const TempDir& d) { WriteFileBytes(d / "xa", "12"); }, "xa", join_text::kNotAFirstPiece,
         "xa"},
        {"split's gap",
         [](const TempDir& d) {
             for (const char* n : {"xaa", "xab", "xad"})
                 WriteFileBytes(d / n, "12");
         },
         "xaa", join_text::kGap, "xac"},
        {"a folder among the pieces",
         [](const TempDir& d) {
             WriteFileBytes(d / "DATA.001", "12");
             fs::create_directory(d / "DATA.002");
             WriteFileBytes(d / "DATA.003", "1");
         },
         "DATA.001", restore_text::kPieceOpenFailed, "DATA.002\n(フォルダです)"},
        {"a FIFO among the pieces",
         [](const TempDir& d) {
             WriteFileBytes(d / "DATA.001", "12");
             ::mkfifo((d / "DATA.002").c_str(), 0600);
         },
         "DATA.001", restore_text::kPieceOpenFailed, "DATA.002\n(通常のファイルではありません)"},
        {"a dangling link among the pieces",
         [](const TempDir& d) {
             WriteFileBytes(d / "DATA.001", "12");
             fs::create_symlink(d / "nowhere", d / "DATA.002");
         },
         "DATA.001", restore_text::kPieceOpenFailed, "DATA.002\n(シンボリックリンクです)"},
        {"a link to a file among the pieces",
         [](const TempDir& d) {
             WriteFileBytes(d / "DATA.001", "12");
             WriteFileBytes(d / "elsewhere", "34");
             fs::create_symlink(d / "elsewhere", d / "DATA.002");
         },
         "DATA.001", restore_text::kPieceOpenFailed, "DATA.002\n(シンボリックリンクです)"},
        {"unequal sizes",
         [](const TempDir& d) {
             WriteFileBytes(d / "DATA.001", "1234");
             WriteFileBytes(d / "DATA.002", "123");
             WriteFileBytes(d / "DATA.003", "1234");
         },
         "DATA.001", join_text::kUnequalSizes, "DATA.002"},
        {"a missing last piece the sfv names",
         [](const TempDir& d) {
             WriteFileBytes(d / "DATA.001", "12");
             WriteFileBytes(d / "DATA.sfv", "DATA.001 12345678\nDATA.002 12345678\n");
         },
         "DATA.001", join_text::kMissingPiece, "DATA.002"},
        {"a check file naming one piece of two",
         [](const TempDir& d) {
             WriteFileBytes(d / "DATA.001", "12");
             WriteFileBytes(d / "DATA.002", "3");
             WriteFileBytes(d / "DATA.md5", std::string(32, '0') + "  DATA.001\n");
         },
         "DATA.001", restore_text::kNotInSumFile, "DATA.002"},
        {"a size the .CRC does not give",
         [](const TempDir& d) {
             WriteFileBytes(d / "DATA.001", "12");
             WriteFileBytes(d / "DATA.crc", "filename=D.TXT\r\nsize=3\r\ncrc32=00000000\r\n");
         },
         "DATA.001", join_text::kSizeDiffers, "DATA.crc"},
        {"a name out of the folder",
         [](const TempDir& d) {
             WriteFileBytes(d / "DATA.001", "12");
             WriteFileBytes(d / "DATA.CRC", "filename=../D.TXT\r\n");
         },
         "DATA.001", join_text::kBadOutputName, "DATA.CRC"},
        {"a name of a piece",
         [](const TempDir& d) {
             WriteFileBytes(d / "DATA.001", "12");
             WriteFileBytes(d / "DATA.002", "1");
             WriteFileBytes(d / "DATA.CRC", "filenameutf8=DATA.002\r\n");
         },
         "DATA.001", join_text::kBadOutputName, "DATA.CRC"},
        {"a check file that cannot be read",
         [](const TempDir& d) {
             WriteFileBytes(d / "DATA.001", "12");
             fs::create_directory(d / "SHA256SUMS");
         },
         "DATA.001", restore_text::kSumFileUnreadable, "SHA256SUMS"},
        {"a check file of the set that names nothing in it",
         [](const TempDir& d) {
             WriteFileBytes(d / "DATA.001", "12");
             WriteFileBytes(d / "DATA.sha256", "no digest here\n");
         },
         "DATA.001", restore_text::kNotInSumFile, "DATA"},
        {"a RAR volume",
         [](const TempDir& d) {
             WriteFileBytes(d / "DATA.001",
                            std::string("Rar!\x1A\x07\x00\x00\x00\x73\x01\x00", 12));
         },
         "DATA.001", join_text::kRarVolume, "DATA.001"},
        {"a RAR 5 volume cut with a piece's name",
         [](const TempDir& d) {
             // Header flags 1: an extra area (2 bytes) before the archive flags (1: a volume).
             WriteFileBytes(
                 d / "DATA.001",
                 std::string("Rar!\x1A\x07\x01\x00\x11\x22\x33\x44\x0A\x01\x01\x02\x01", 17));
         },
         "DATA.001", join_text::kRarVolume, "DATA.001"},
        {"a RAR 5 volume",
         [](const TempDir& d) {
             WriteFileBytes(
                 d / "big.part1.rar",
                 std::string("Rar!\x1A\x07\x01\x00\x11\x22\x33\x44\x0A\x01\x05\x00\x01", 17));
         },
         "big.part1.rar", join_text::kRarVolume, "big.part1.rar"},
        {"a split ZIP archive",
         [](const TempDir& d) { WriteFileBytes(d / "DATA.z01", "PK\x07\x08PK\x03\x04"); },
         "DATA.z01", join_text::kSplitZip, "DATA.z01"},
        {"the last segment of a split ZIP archive",
         [](const TempDir& d) {
             WriteFileBytes(d / "DATA.z01", "PK\x07\x08PK\x03\x04");
             WriteFileBytes(d / "DATA.zip", "PK\x03\x04");
         },
         "DATA.zip", join_text::kSplitZip, "DATA.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir);
        const auto before = Snapshot(dir.Path());
        ScriptedHost host;
        CJoinJob job(host, dir / c.first, "", 0);
        EXPECT_EQ(job.Restore(), 1);
        EXPECT_EQ(host.BoxTexts(), (std::vector<std::string>{c.reason, dir / c.path}));
        EXPECT_EQ(Snapshot(dir.Path()), before);
        // verify refuses it the same way, before any piece is read.
        ScriptedHost checkHost;
        CJoinJob check(checkHost, dir / c.first, "", 0);
        EXPECT_FALSE(check.Check([](const std::string&, PieceState) { ADD_FAILURE(); }));
        EXPECT_EQ(checkHost.BoxTexts(), host.BoxTexts());
    }
}

// The files splitters write beside a set of that base name are no pieces past the set's: Zelto's
// notes.sh beside split's notes.aa, notes.ab, named by the folder's SHA256SUMS too.
TEST_F(JoinJobTest, ASplittersSideFileIsNoPiece) {
    WriteFileBytes(dir / "source", input);
    RunIn(dir.Path(),
          "split -b 2000 source notes. && echo 'echo hi' > notes.sh && echo x > notes.bat && "
          "sha256sum notes.* > SHA256SUMS && rm source");
    ASSERT_EQ(Join("notes.aa"), 0) << ::testing::PrintToString(host.BoxTexts());
    EXPECT_EQ(ReadFileBytes(dir / "notes"), input);
    EXPECT_EQ(ReadFileBytes(dir / "notes.sh"), "echo hi\n");
}

// A RAR archive that is whole, cut by a plain splitter, joins as any other file: RAR 1.5-4, and
// RAR 5 with an extra area (3 bytes) before archive flags 0.
TEST_F(JoinJobTest, APlainSplitOfAWholeRarJoins) {
    for (const std::string& head :
         {std::string("Rar!\x1A\x07\x00\x00\x00\x73\x00\x00", 12),
          std::string("Rar!\x1A\x07\x01\x00\x11\x22\x33\x44\x0A\x01\x01\x03\x00", 17)}) {
        TempDir dir;
        const std::string rar = head + input;
        for (int k = 0; k < 4; ++k) {
            WriteFileBytes(dir / ("arc.rar.00" + std::to_string(k + 1)),
                           rar.substr(k * 1000, 1000));
        }
        ScriptedHost host;
        CJoinJob job(host, dir / "arc.rar.001", "", 0);
        ASSERT_EQ(job.Restore(), 0) << ::testing::PrintToString(host.BoxTexts());
        EXPECT_EQ(ReadFileBytes(dir / "arc.rar"), rar);
    }
}

// Zelto's own pieces without their list: the checksum file beside them names the whole file.
TEST_F(JoinJobTest, ZeltosOwnPiecesJoinWithoutTheirList) {
    fs::create_directory(dir / "in");
    WriteFileBytes(dir / "in/REPORT.DOC", input);
    CSplitJob split(host, dir / "in/REPORT.DOC", dir.Path(), 1000, 0, 0, 0);
    split.WillWrite(false, false, true, false);
    ASSERT_EQ(split.Split(), 0);
    ASSERT_EQ(split.WriteSumFile(), 0);
    ASSERT_EQ(Join("REPORT.000"), 0) << ::testing::PrintToString(host.BoxTexts());
    EXPECT_EQ(ReadFileBytes(dir / "REPORT.DOC"), input);
}

// A name only guessed from the pieces is another file's as likely as not, and so is a name a
// check file gives (an e.iso.md5 naming notes.txt, a .CRC naming .profile joined into the home
// folder): either is replaced only when the user says so.
TEST_F(JoinJobTest, AnExistingFileIsReplacedOnlyWhenAsked) {
    CutDotted(input, 1000);
    WriteFileBytes(dir / "DATA", "mine");
    const auto before = Snapshot(dir.Path());
    host.Answers({Answer::No});
    EXPECT_EQ(Join("DATA.001"), 1);
    EXPECT_EQ(host.BoxTexts(),
              std::vector<std::string>{dir / "DATA" + " は既にあります。置き換えますか?"});
    EXPECT_EQ(Snapshot(dir.Path()), before);

    host.boxes.clear();
    host.Answers({Answer::Yes});
    EXPECT_EQ(Join("DATA.001"), 0);
    EXPECT_EQ(ReadFileBytes(dir / "DATA"), input);

    // The names check files give, into another folder.
    Sha256 sha;
    sha.Update(input.data(), input.size());
    const std::string digest = ToHex(sha.Final());
    struct Case {
        std::string file, text, output;
    } cases[] = {
        {"DATA.sha256", digest + "  notes.txt\n", "notes.txt"},
        {"DATA.md5", "", "notes.txt"},
        {"DATA.CRC", "filename=.profile\r\nsize=3000\r\n", ".profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir out;
        std::string text = c.text;
        if (text.empty()) {
            WriteFileBytes(dir / "whole", input);
            RunIn(dir.Path(), "md5sum whole | sed 's/whole$/notes.txt/' > DATA.md5 && rm whole");
        } else {
            WriteFileBytes(dir / c.file, text);
        }
        WriteFileBytes(out / c.output, "old");
        host.boxes.clear();
        host.Answers({Answer::No});
        EXPECT_EQ(Join("DATA.001", out.Path()), 1);
        EXPECT_EQ(host.BoxTexts(),
                  std::vector<std::string>{out / c.output + " は既にあります。置き換えますか?"});
        EXPECT_EQ(ReadFileBytes(out / c.output), "old");
        host.boxes.clear();
        host.Answers({Answer::Yes});
        EXPECT_EQ(Join("DATA.001", out.Path()), 0);
        EXPECT_EQ(ReadFileBytes(out / c.output), input);
        fs::remove(dir / c.file);
    }
}

// A piece that grows or shrinks between the look ahead and its copy stops the join.
TEST_F(JoinJobTest, APieceThatChangesDuringTheJoinStopsIt) {
    // Longer or shorter while the first piece is read; written over in place (the same size)
    // while it is itself read.
    for (int grow : {1, -1, 0}) {
        TempDir dir;
        WriteFileBytes(dir / "DATA.001", input.substr(0, 1000));
        WriteFileBytes(dir / "DATA.002", input.substr(1000, 1000));
        std::filesystem::last_write_time(
            dir / "DATA.002",
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
        ScriptedHost host;
        host.onDrain = [&] {
            if (grow != 0 && host.statusTexts.size() == 1 && FileExists(dir / "DATA.002")) {
                WriteFileBytes(dir / "DATA.002", input.substr(1000, 1000 + grow));
                host.onDrain = nullptr;
            }
        };
        host.onKeepAlive = [&] {
            if (grow == 0 && host.statusTexts.size() == 2) {
                WriteFileBytes(dir / "DATA.002", input.substr(0, 1000));
                host.onKeepAlive = nullptr;
            }
        };
        CJoinJob job(host, dir / "DATA.001", "", 0);
        EXPECT_EQ(job.Restore(), 1);
        EXPECT_EQ(host.BoxTexts(),
                  (std::vector<std::string>{restore_text::kPieceChanged, dir / "DATA.002"}));
        EXPECT_FALSE(FileExists(dir / "DATA"));
    }
}

}  // namespace
}  // namespace zelto::testing
