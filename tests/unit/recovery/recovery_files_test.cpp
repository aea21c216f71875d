// Recovery files written and read back, repairs of every kind of loss, and Debian's par2 on the
// other side of both.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/crc32.h"
#include "platform/file.h"
#include "platform/md5.h"
#include "recovery/par2_packets.h"
#include "recovery/par2_reader.h"
#include "recovery/recovery_error.h"
#include "recovery/recovery_messages.h"
#include "recovery/recovery_writer.h"
#include "recovery/set_repair.h"
#include "set/recovery_file_names.h"
#include "temp_dir.h"
#include "traced_child.h"

namespace zelto::recovery {
namespace {

using zelto::RecoveryFileNames;

using zelto::testing::FileExists;
using zelto::testing::PatternBytes;
using zelto::testing::ReadFileBytes;
using zelto::testing::TempDir;
using zelto::testing::WriteFileBytes;

// The two vectors run in parallel: contents[i] keeps in memory the bytes first written to
// names[i], so a test can damage the file on disk and still have the original to compare with.
struct PieceSet {
    std::vector<std::string> names;
    std::vector<std::string> contents;
};

// Cuts one run of pattern bytes into files named stem.0, stem.1 and so on. The last piece takes
// what is left: 9500 bytes in pieces of 1000 give ten files, the tenth of 500 bytes. A total of 0
// gives no piece.
PieceSet MakePieces(const TempDir& dir, const std::string& stem, std::size_t pieceSize,
                    std::size_t total) {
    PieceSet set;
    const std::string whole = PatternBytes(total, 3);
    for (std::size_t at = 0, n = 0; at < total; at += pieceSize, ++n) {
        set.names.push_back(stem + "." + std::to_string(n));
        set.contents.push_back(whole.substr(at, pieceSize));
        WriteFileBytes(dir / set.names.back(), set.contents.back());
    }
    return set;
}

// The names returned are relative to the folder; Paths joins them to it before they are read back.
std::vector<std::string> Write(const TempDir& dir, const PieceSet& pieces, const std::string& base,
                               std::uint32_t count, std::uint64_t budget = kRecoveryMemoryBudget) {
    RecoveryWriteRequest request;
    request.folder = dir.Path();
    request.baseName = base;
    request.pieceNames = pieces.names;
    request.count = count;
    request.memoryBudget = budget;
    return WriteRecoveryFiles(request);
}

std::vector<std::string> Paths(const TempDir& dir, const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        paths.push_back(dir / name);
    }
    return paths;
}

// Repairs the folder; true when every piece reads back as written.
bool RepairAndCompare(const TempDir& dir, const PieceSet& pieces,
                      const std::vector<std::string>& files, std::uint64_t budget = 256ull << 20) {
    auto set = ReadRecoverySet(Paths(dir, files));
    EXPECT_TRUE(set.has_value()) << (set ? "" : set.error());
    if (!set) {
        return false;
    }
    const RepairScan scan = ScanInputs(*set, dir.Path());
    const RepairOutcome outcome = RepairInputs(
        *set, scan, dir.Path(), [](const std::string&, const std::string&) { return true; },
        budget);
    EXPECT_TRUE(outcome.repaired) << outcome.failure.what;
    for (std::size_t i = 0; i < pieces.names.size(); ++i) {
        if (ReadFileBytes(dir / pieces.names[i]) != pieces.contents[i]) {
            ADD_FAILURE() << pieces.names[i];
            return false;
        }
    }
    return true;
}

TEST(RecoveryFiles, NamesRunFromExponentZeroWithOneWidth) {
    EXPECT_EQ(RecoveryFileNames("A", 1), (std::vector<std::string>{"A.par2", "A.vol0+1.par2"}));
    const std::vector<std::string> ten = RecoveryFileNames("A", 10);
    // Ten slices give two digits although the last exponent is 9, and the count after the plus
    // sign is padded to the same width.
    EXPECT_EQ(ten[1], "A.vol00+01.par2");
    EXPECT_EQ(ten[10], "A.vol09+01.par2");
}

// Any N lost or damaged pieces come back with N recovery slices: lost, cut short, grown, one
// byte changed, the short last piece, and with a memory budget that forces groups and columns.
TEST(RecoveryFiles, AnyNPiecesAreRebuilt) {
    struct Case {
        const char* what;
        std::size_t pieceSize, total;
        std::uint32_t count;
        std::vector<std::size_t> hit;
        std::uint64_t budget;
    };
    const Case cases[] = {
        {"one lost", 1000, 9500, 1, {3}, 256ull << 20},
        {"short last piece lost", 1002, 9001, 2, {8, 0}, 256ull << 20},
        {"three of three with groups and columns", 70000, 190000, 3, {0, 1, 2}, 1 << 20},
        // Slices larger than a column (256 KiB at this budget): the writer puts each column of
        // a volume after its packet head, and the repair reads every column at its own offset.
        {"slices larger than the column", 300000, 1499993, 4, {0, 1, 3, 4}, 1 << 20},
        {"odd piece size, ten of forty",
         257,
         257 * 40 - 3,
         10,
         {1, 5, 9, 13, 17, 21, 25, 29, 33, 39},
         256ull << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const PieceSet pieces = MakePieces(dir, "P", c.pieceSize, c.total);
        const std::vector<std::string> files = Write(dir, pieces, "P", c.count, c.budget);
        ASSERT_EQ(files.size(), c.count + 1u);
        for (std::size_t n = 0; n < c.hit.size(); ++n) {
            const std::string path = dir / pieces.names[c.hit[n]];
            switch (n % 4) {
                case 0:
                    ::unlink(path.c_str());
                    break;
                case 1:
                    WriteFileBytes(path, pieces.contents[c.hit[n]].substr(0, 10));
                    break;
                case 2:
                    WriteFileBytes(path, pieces.contents[c.hit[n]] + "more");
                    break;
                case 3: {
                    std::string bytes = pieces.contents[c.hit[n]];
                    bytes[bytes.size() / 2] ^= 1;
                    WriteFileBytes(path, bytes);
                    break;
                }
            }
        }
        EXPECT_TRUE(RepairAndCompare(dir, pieces, files, c.budget));
    }
}

// A volume whose close fails, written a column at a time (slices larger than the column) or
// whole: the writing fails on it, and no recovery file stays, the whole ones included.
TEST(RecoveryFiles, AVolumeThatCannotBeClosedFailsTheWritingAndLeavesNoRecoveryFile) {
    for (const std::size_t pieceSize : {300000, 1000}) {
        SCOPED_TRACE(pieceSize);
        TempDir dir;
        const PieceSet pieces = MakePieces(dir, "P", pieceSize, pieceSize * 5 - 7);
        zelto::testing::TracedChild child([&] {
            try {
                Write(dir, pieces, "P", 2, 1 << 20);
                return 0;
            } catch (const CFileException& error) {
                return error.Path() == dir / "P.vol1+1.par2" ? 1 : 2;
            }
        });
        zelto::testing::CallFault fault;
        fault.matches = [](const zelto::testing::TracedCall& call) {
            return call.kind == zelto::testing::TracedCall::Kind::Close &&
                   call.path.ends_with("/P.vol1+1.par2");
        };
        const zelto::testing::CallTrace trace = child.TraceToEnd(fault);
        ASSERT_EQ(trace.injected, 1);
        EXPECT_TRUE(WIFEXITED(trace.status) && WEXITSTATUS(trace.status) == 1) << trace.status;
        for (const std::string& name : zelto::testing::ListDir(dir.Path())) {
            EXPECT_FALSE(name.ends_with(".par2")) << name;
        }
    }
}

TEST(RecoveryFiles, OneMoreLossThanSlicesIsCountedAndChangesNothing) {
    TempDir dir;
    // Six pieces of 500 bytes, each a single slice: losing three against two recovery slices
    // leaves a shortfall of 3 - 2 = 1.
    const PieceSet pieces = MakePieces(dir, "Q", 500, 3000);
    const std::vector<std::string> files = Write(dir, pieces, "Q", 2);
    for (std::size_t i : {0, 2, 4}) {
        ::unlink((dir / pieces.names[i]).c_str());
    }
    auto set = ReadRecoverySet(Paths(dir, files));
    ASSERT_TRUE(set.has_value());
    const RepairScan scan = ScanInputs(*set, dir.Path());
    EXPECT_EQ(scan.missingSlices, 3u);
    EXPECT_EQ(scan.usableRecovery, 2u);
    EXPECT_EQ(scan.Shortfall(), 1u);
    // Taken after the deletions, so the comparison at the end shows that the refused repair
    // neither brought back a piece nor left a new file behind.
    const std::vector<std::string> before = zelto::testing::ListDir(dir.Path());
    const RepairOutcome outcome =
        RepairInputs(*set, scan, dir.Path(), [](auto&, auto&) { return true; });
    EXPECT_FALSE(outcome.repaired);
    EXPECT_EQ(zelto::testing::ListDir(dir.Path()), before);
}

// A piece that is a symbolic link is not read through, even to a file of the right bytes: it
// counts as something that is no regular file, as the restore refuses it.
TEST(RecoveryFiles, APieceThatIsALinkIsNotReadThrough) {
    TempDir dir;
    const PieceSet pieces = MakePieces(dir, "L", 400, 2000);
    const std::vector<std::string> files = Write(dir, pieces, "L", 1);
    // The link's target holds the right bytes, so only the link itself can make the scan turn the
    // piece down.
    WriteFileBytes(dir / "copy", pieces.contents[1]);
    ::unlink((dir / pieces.names[1]).c_str());
    ASSERT_EQ(::symlink("copy", (dir / pieces.names[1]).c_str()), 0);
    auto set = ReadRecoverySet(Paths(dir, files));
    ASSERT_TRUE(set.has_value());
    const RepairScan scan = ScanInputs(*set, dir.Path());
    ASSERT_EQ(scan.files.size(), pieces.names.size());
    for (const InputScan& file : scan.files) {
        // Tests both directions: the linked piece must be NotRegular, and no other piece may be.
        EXPECT_EQ(file.state == InputState::NotRegular, file.name == pieces.names[1]) << file.name;
    }
    // One recovery slice would be enough for one lost piece; the repair is blocked by what stands
    // at the name, not by a lack of slices.
    EXPECT_TRUE(scan.Blocked());
}

TEST(RecoveryFiles, ACheckThatSaysNoLeavesEveryFileAsItWas) {
    TempDir dir;
    const PieceSet pieces = MakePieces(dir, "R", 400, 2000);
    const std::vector<std::string> files = Write(dir, pieces, "R", 1);
    // One damaged piece against one recovery slice can be repaired, so the callback's false is
    // what stops it.
    WriteFileBytes(dir / pieces.names[1], "damaged");
    auto set = ReadRecoverySet(Paths(dir, files));
    ASSERT_TRUE(set.has_value());
    const RepairOutcome outcome = RepairInputs(*set, ScanInputs(*set, dir.Path()), dir.Path(),
                                               [](auto&, auto&) { return false; });
    EXPECT_FALSE(outcome.repaired);
    EXPECT_EQ(ReadFileBytes(dir / pieces.names[1]), "damaged");
    // Five pieces, the damaged one among them, and two recovery files make seven; an eighth would
    // be a leftover of the abandoned repair.
    EXPECT_EQ(zelto::testing::ListDir(dir.Path()).size(), pieces.names.size() + files.size());
}

// --- Hand-made sets: only what recovery data bears on replaces a file ---------------------------

struct Described {
    std::string name;
    std::string bytes;  // the file as the description has it (its length is theirs)
};

// NAME.par2 of critical packets alone, as anyone could write it, describing `files`. With
// `padMd5` false the slices' MD5s are left blank (a slice size of 2^62 cannot be hashed here).
std::string HandMadeIndex(const std::vector<Described>& files, std::uint64_t sliceSize,
                          bool padMd5 = true) {
    RecoverySetDescription set;
    set.sliceSize = sliceSize;
    for (const Described& file : files) {
        InputFileEntry entry;
        entry.name = file.name;
        entry.length = file.bytes.size();
        entry.md5 = Md5Of(file.bytes.data(), file.bytes.size());
        const std::string head = file.bytes.substr(0, 16384);
        entry.md5First16k = Md5Of(head.data(), head.size());
        entry.id = FileId(entry.md5First16k, entry.length, entry.name);
        for (std::uint64_t at = 0; at < file.bytes.size(); at += sliceSize) {
            const std::string slice = file.bytes.substr(at, sliceSize);
            Md5 md5;
            md5.Update(slice.data(), slice.size());
            const std::uint64_t padding = sliceSize - slice.size();
            entry.slices.push_back({padMd5 ? md5.PeekPadded(padding) : Md5Digest{},
                                    Crc32Zeros(Crc32(0, slice.data(), slice.size()), padding)});
        }
        set.files.push_back(std::move(entry));
    }
    std::sort(set.files.begin(), set.files.end(),
              [](const auto& a, const auto& b) { return FileIdLess(a.id, b.id); });
    const std::string main = MainPacketBody(sliceSize, set.files);
    set.setId = Md5Of(main.data(), main.size());
    return CriticalPackets(set, "hand-made");
}

// A description is the set's word on a file, not evidence: a file whose every described slice
// is there is never replaced when no recovery data bears on the difference (a description of 0
// bytes, or a set without recovery slices), and a set naming a file twice is refused. Each of
// these made repair empty, cut or swap a good piece.
TEST(RecoveryFiles, HandMadeDescriptionsReplaceNoGoodFile) {
    const std::string good1 = PatternBytes(10000, 1), good2 = PatternBytes(10000, 2);
    struct Case {
        const char* what;
        std::vector<Described> files;
        std::uint64_t sliceSize;
    } cases[] = {
        {"a 0-byte description of a good piece", {{"h.1", ""}, {"h.2", good2}}, 10000},
        {"a shorter description of a good piece", {{"h.1", good1.substr(0, 5000)}}, 5000},
        {"a 0-byte description of a missing file", {{"h.1", good1}, {"gone", ""}}, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFileBytes(dir / "h.1", good1);
        WriteFileBytes(dir / "h.2", good2);
        WriteFileBytes(dir / "h.par2", HandMadeIndex(c.files, c.sliceSize));
        auto set = ReadRecoverySet({dir / "h.par2"});
        ASSERT_TRUE(set.has_value()) << set.error();
        const RepairScan scan = ScanInputs(*set, dir.Path());
        EXPECT_FALSE(scan.Whole());
        EXPECT_TRUE(scan.Uncovered());
        EXPECT_FALSE(scan.Repairable());
        const RepairOutcome outcome =
            RepairInputs(*set, scan, dir.Path(), [](auto&, auto&) { return true; });
        EXPECT_FALSE(outcome.repaired);
        EXPECT_EQ(ReadFileBytes(dir / "h.1"), good1);
        EXPECT_EQ(ReadFileBytes(dir / "h.2"), good2);
        EXPECT_EQ(zelto::testing::ListDir(dir.Path()),
                  (std::vector<std::string>{"h.1", "h.2", "h.par2"}));
    }
    // Two descriptions of one name: which one a rebuilt file follows is a guess.
    TempDir dir;
    WriteFileBytes(dir / "h.1", good1);
    WriteFileBytes(dir / "h.par2",
                   HandMadeIndex({{"h.1", good1}, {"h.1", PatternBytes(10000, 7)}}, 10000));
    const auto twins = ReadRecoverySet({dir / "h.par2"});
    ASSERT_FALSE(twins.has_value());
    EXPECT_EQ(twins.error(), recovery_text::kNameTwice);
}

// A slice size of 2^40 or 2^62 is the set's word alone: the check of a file stays within the
// bytes there are (the zero padding beyond them is not hashed), a whole file is still found
// whole and a damaged one damaged.
TEST(RecoveryFiles, AHugeSliceSizeCostsOnlyTheBytesThatExist) {
    const std::string good = PatternBytes(10000, 1);
    for (const std::uint64_t sliceSize : {1ull << 40, 1ull << 62}) {
        SCOPED_TRACE(sliceSize);
        TempDir dir;
        WriteFileBytes(dir / "h.1", good);
        WriteFileBytes(dir / "h.2", good);
        WriteFileBytes(dir / "h.par2",
                       HandMadeIndex({{"h.1", good}, {"h.2", PatternBytes(10000, 2)}}, sliceSize,
                                     /*padMd5=*/false));
        auto set = ReadRecoverySet({dir / "h.par2"});
        ASSERT_TRUE(set.has_value()) << set.error();
        const RepairScan scan = ScanInputs(*set, dir.Path());
        ASSERT_EQ(scan.files.size(), 2u);
        for (const InputScan& file : scan.files) {
            EXPECT_EQ(file.state, file.name == "h.1" ? InputState::Whole : InputState::Damaged)
                << file.name;
        }
        EXPECT_FALSE(
            RepairInputs(*set, scan, dir.Path(), [](auto&, auto&) { return true; }).repaired);
        EXPECT_EQ(ReadFileBytes(dir / "h.2"), good);
    }
}

// The main packet lists the files by id, ascending as a 128-bit little-endian number, as the
// format wants (par2 reads them in any order, so its tests would not see it).
TEST(RecoveryFiles, TheMainPacketListsTheFilesInTheOrderOfTheirIds) {
    TempDir dir;
    const PieceSet pieces = MakePieces(dir, "S", 300, 6000);
    const std::vector<std::string> files = Write(dir, pieces, "S", 1);
    auto set = ReadRecoverySet(Paths(dir, files));
    ASSERT_TRUE(set.has_value()) << set.error();
    ASSERT_EQ(set->description.files.size(), pieces.names.size());
    EXPECT_TRUE(std::is_sorted(
        set->description.files.begin(), set->description.files.end(),
        [](const InputFileEntry& a, const InputFileEntry& b) { return FileIdLess(a.id, b.id); }));
}

// Names above U+FFFF go through UTF-16 as surrogate pairs, both ways.
TEST(RecoveryFiles, NamesAboveTheBasicPlaneRoundTripThroughUtf16) {
    bool ok = false;
    const std::string utf16 = Utf8ToUtf16Le("\xF0\x9D\x84\x9E\xF0\x9F\x98\x80x", &ok);  // 𝄞😀x
    ASSERT_TRUE(ok);
    EXPECT_EQ(utf16, std::string("\x34\xD8\x1E\xDD\x3D\xD8\x00\xDEx\0", 10));
    EXPECT_EQ(Utf16LeToUtf8(utf16, &ok), "\xF0\x9D\x84\x9E\xF0\x9F\x98\x80x");
    EXPECT_TRUE(ok);
    // The highest code point there is.
    EXPECT_EQ(Utf16LeToUtf8(std::string("\xFF\xDB\xFF\xDF", 4), &ok), "\xF4\x8F\xBF\xBF");
    EXPECT_TRUE(ok);
}

// A set that names a file outside the folder (dir/x, ../x) is never repaired: the name blocks
// the repair, and nothing is made anywhere.
TEST(RecoveryFiles, ANameThatIsNoPlainFileNameBlocksTheRepair) {
    for (const char* name : {"dir/x", "../x", "..", "."}) {
        SCOPED_TRACE(name);
        TempDir top;
        ASSERT_EQ(::mkdir((top / "set").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((top / "set/dir").c_str(), 0700), 0);
        const std::string folder = top / "set/";
        WriteFileBytes(folder + "h.1", PatternBytes(1000, 1));
        WriteFileBytes(
            folder + "h.par2",
            HandMadeIndex({{"h.1", PatternBytes(1000, 1)}, {name, PatternBytes(900, 2)}}, 1000));
        auto set = ReadRecoverySet({folder + "h.par2"});
        ASSERT_TRUE(set.has_value()) << set.error();
        const RepairScan scan = ScanInputs(*set, folder);
        EXPECT_TRUE(scan.Blocked());
        EXPECT_FALSE(RepairInputs(*set, scan, folder, [](auto&, auto&) { return true; }).repaired);
        EXPECT_EQ(zelto::testing::ListDir(top.Path()), std::vector<std::string>{"set"});
        EXPECT_EQ(zelto::testing::ListDir(folder + "dir"), std::vector<std::string>{});
    }
}

TEST(RecoveryFiles, MorePiecesThanTheFormatTakesAreRefused) {
    RecoveryWriteRequest request;
    request.folder = "/nonexistent/";
    request.baseName = "X";
    // One more than the 32768 input slices a PAR2 set may have.
    request.pieceNames.assign(32769, "x");
    request.count = 1;
    EXPECT_THROW(WriteRecoveryFiles(request), RecoveryError);
}

// --- Debian's par2 on the other side ----------------------------------------------------------

int RunIn(const TempDir& dir, const std::string& command) {
    // With &&, a failed cd gives a nonzero status and the command doesn't run in some other
    // folder. The quotes allow spaces in the path, but not a single quote.
    const std::string line = "cd '" + dir.Path() + "' && " + command + " >/dev/null 2>&1";
    return std::system(line.c_str());
}

TEST(RecoveryFilesWithPar2, Par2VerifiesAndRepairsOurSets) {
    for (const std::string& stem : {std::string("DATA"), std::string("日本語のファイル名")}) {
        SCOPED_TRACE(stem);
        TempDir dir;
        const PieceSet pieces = MakePieces(dir, stem, 3000, 31000);
        Write(dir, pieces, stem, 3);
        // Verifying before any damage separates a set that par2 can't accept from a repair that
        // fails.
        ASSERT_EQ(RunIn(dir, "par2 verify -q '" + stem + ".par2'"), 0);
        ::unlink((dir / pieces.names[0]).c_str());
        // With pieces 0 and 10 deleted, this makes three losses for three recovery slices. Piece
        // 10 is the short last one, 1000 bytes of the 31000.
        WriteFileBytes(dir / pieces.names[5], "short");
        ::unlink((dir / pieces.names[10]).c_str());
        ASSERT_EQ(RunIn(dir, "par2 repair -q '" + stem + ".par2'"), 0);
        for (std::size_t i = 0; i < pieces.names.size(); ++i) {
            EXPECT_EQ(ReadFileBytes(dir / pieces.names[i]), pieces.contents[i]) << pieces.names[i];
        }
    }
}

TEST(RecoveryFilesWithPar2, WeRepairWhatPar2Created) {
    for (const std::string& stem : {std::string("SET"), std::string("データ")}) {
        SCOPED_TRACE(stem);
        TempDir dir;
        // Nine pieces, the last of 2000 bytes. A piece of 5000 bytes takes three slices of 2000,
        // the third only half filled, so even if pieces 2 and 7 were lost whole they would need
        // six of the eight recovery slices.
        const PieceSet pieces = MakePieces(dir, stem, 5000, 42000);
        // Smaller slices than the pieces: par2 splits each piece into several.
        ASSERT_EQ(RunIn(dir, "par2 create -q -s2000 -c8 '" + stem + ".par2' '" + stem + "'.*"), 0);
        std::vector<std::string> files;
        // par2 chooses its own volume names and how many slices go in each, so its files are
        // collected from the folder instead of being worked out with RecoveryFileNames.
        for (const std::string& name : zelto::testing::ListDir(dir.Path())) {
            if (name.ends_with(".par2")) {
                files.push_back(name);
            }
        }
        ::unlink((dir / pieces.names[2]).c_str());
        std::string bytes = pieces.contents[7];
        // Byte 100 lies in the first of the piece's three slices; the other two are still intact
        // on disk.
        bytes[100] ^= 0x40;
        WriteFileBytes(dir / pieces.names[7], bytes);
        EXPECT_TRUE(RepairAndCompare(dir, pieces, files));
    }
}

// A stop thrown from any report of a repair, the multiply-add of its one column included (told
// in steps), ends it with the folder as it was: no rebuilt file, no hidden one.
TEST(RecoveryFiles, AStopAtAnyReportOfARepairChangesNothing) {
    TempDir dir;
    const PieceSet pieces = MakePieces(dir, "S", 1 << 20, 3 << 20);
    const std::vector<std::string> files = Write(dir, pieces, "S", 1);
    WriteFileBytes(dir / "S.1", std::string(1 << 20, 'x'));
    const std::vector<std::string> before = zelto::testing::ListDir(dir.Path());
    auto set = ReadRecoverySet(Paths(dir, files));
    ASSERT_TRUE(set.has_value());
    const RepairScan scan = ScanInputs(*set, dir.Path());
    struct Stop {};
    int reports = 0;
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE(stopAt);
        int told = 0;
        const RepairProgress progress = [&](std::uint64_t, std::uint64_t) {
            if (++told == stopAt) {
                throw Stop{};
            }
        };
        try {
            RepairInputs(
                *set, scan, dir.Path(), [](auto&, auto&) { return true; }, kRepairMemoryBudget, {},
                progress);
        } catch (const Stop&) {
            EXPECT_EQ(zelto::testing::ListDir(dir.Path()), before);
            EXPECT_EQ(ReadFileBytes(dir / "S.1"), std::string(1 << 20, 'x'));
            continue;
        }
        reports = told;
        break;
    }
    EXPECT_EQ(ReadFileBytes(dir / "S.1"), pieces.contents[1]);
    EXPECT_GE(reports, 16);  // the multiply alone reports a sixteenth of its column at a time
}

// The caller's check of a rebuilt file hears the stop too: one that would read for ever gives
// up once the repair is stopped, and nothing is changed.
TEST(RecoveryFiles, AStopEndsTheCallersCheckOfARebuiltFile) {
    TempDir dir;
    const PieceSet pieces = MakePieces(dir, "S", 1 << 16, 3 << 16);
    const std::vector<std::string> files = Write(dir, pieces, "S", 1);
    WriteFileBytes(dir / "S.1", std::string(1 << 16, 'x'));
    const std::vector<std::string> before = zelto::testing::ListDir(dir.Path());
    auto set = ReadRecoverySet(Paths(dir, files));
    ASSERT_TRUE(set.has_value());
    struct Stop {};
    std::atomic<bool> checking{false}, gaveUp{false};
    const RebuiltCheck endless = [&](const std::string&, const std::string&,
                                     const std::function<bool(std::uint64_t)>& read) {
        checking = true;
        for (std::uint64_t k = 0; k < (std::uint64_t{1} << 40); ++k) {
            if (!read(1)) {
                gaveUp = true;
                return false;
            }
        }
        return true;
    };
    const RepairProgress stopOnceChecking = [&](std::uint64_t, std::uint64_t) {
        if (checking) {
            throw Stop{};
        }
    };
    EXPECT_THROW(RepairInputs(*set, ScanInputs(*set, dir.Path()), dir.Path(), endless,
                              kRepairMemoryBudget, {}, {}, stopOnceChecking),
                 Stop);
    EXPECT_TRUE(gaveUp);
    EXPECT_EQ(zelto::testing::ListDir(dir.Path()), before);
    EXPECT_EQ(ReadFileBytes(dir / "S.1"), std::string(1 << 16, 'x'));
}

}  // namespace
}  // namespace zelto::recovery
