// The restore's checks: every piece before anything is written, the checksum file's hashes
// while copying, and a file of the output's name that stays as it was until the new one is whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/sha256.h"
#include "restore/restore_job.h"
#include "restore/restore_messages.h"
#include "restore/set_check.h"
#include "restore_test_support.h"
#include "set/sum_file.h"
#include "split/split_job.h"

namespace zelto::testing {
namespace {

namespace fs = std::filesystem;
namespace text = restore_text;
using Boxes = std::vector<std::string>;

class RestoreChecksTest : public ::testing::Test {
  protected:
    // A set as a split makes it: DATA.0 .. DATA.2 (1000, 1000, 500 bytes), DATA.zlt and, when
    // asked, DATA.sha256; and an older DATA.BIN with a second name, OLD.
    void MakeSet(bool sums) {
        fs::create_directory(Dir() / "in");
        WriteFileBytes(Dir() / "in/DATA.BIN", input);
        CSplitJob split(host, Dir() / "in/DATA.BIN", Dir().Path(), 1000, 0, 1, 0);
        split.WillWrite(false, true, sums);
        ASSERT_EQ(split.Split(), 0);
        ASSERT_EQ(split.WriteRestoreList(), 0);
        if (sums) {
            ASSERT_EQ(split.WriteSumFile(), 0);
        }
        fs::remove_all(Dir() / "in");
        WriteFileBytes(Dir() / "DATA.BIN", "the old one");
        fs::create_hard_link(Dir() / "DATA.BIN", Dir() / "OLD");
        host.boxes.clear();
        host.progressLog.clear();
    }
    // A new empty folder for the next case of a table.
    void Fresh() { m_dir = std::make_unique<TempDir>(); }
    std::int32_t Run() {
        CRestoreJob job(host, Dir() / "DATA.zlt", Dir() / "DATA.zlt", 0);
        return job.Restore();
    }
    // verify over the same set: the summary, or nullopt when it refused; `states` hears of
    // every piece.
    std::optional<SetCheckSummary> Verify(std::vector<PieceState>* states = nullptr,
                                          const std::string& dest = "") {
        return CheckSet(host, Dir() / "DATA.zlt", dest.empty() ? Dir() / "DATA.zlt" : dest,
                        [&](const std::string&, PieceState state) {
                            if (states) {
                                states->push_back(state);
                            }
                        });
    }
    // The lines of the checksum file, without their line ends.
    std::vector<std::string> SumLines() const {
        std::vector<std::string> lines;
        std::string text = ReadFileBytes(Dir() / "DATA.sha256");
        for (std::size_t at = 0; at < text.size();) {
            std::size_t lf = text.find('\n', at);
            lines.push_back(text.substr(at, lf - at));
            at = lf + 1;
        }
        return lines;
    }
    void WriteSumLines(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        WriteFileBytes(Dir() / "DATA.sha256", text);
    }
    void WriteList(const std::string& output, const std::vector<std::string>& pieces) {
        std::vector<std::string> lines = {"@zelto_zltfile", output, std::to_string(pieces.size())};
        lines.insert(lines.end(), pieces.begin(), pieces.end());
        WriteFileBytes(Dir() / "DATA.zlt", ListBytes(lines));
    }
    // The box of a damaged piece: its name, and the verify that lists every damaged piece.
    std::string Damaged(const std::string& piece) {
        return Format(text::kPieceDamagedNamed,
                      {piece, "SHA-256", "zelto-cli verify " + Dir() / "DATA.zlt"});
    }
    // The boxes of a piece that cannot be opened: the file, and the system's reason below it.
    static Boxes NotOpened(const std::string& path, const std::string& reason) {
        return {text::kPieceOpenFailed, path + "\n(" + reason + ")"};
    }
    // The run fails with these boxes and leaves the folder exactly as it was.
    void ExpectRefusedWithNothingChanged(const Boxes& boxes) {
        auto before = Snapshot(Dir().Path());
        host.boxes.clear();
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(host.BoxTexts(), boxes);
        EXPECT_EQ(Snapshot(Dir().Path()), before);
        EXPECT_EQ(host.viewsAlive, 0);
    }

    std::unique_ptr<TempDir> m_dir = std::make_unique<TempDir>();
    const TempDir& Dir() const { return *m_dir; }
    ScriptedHost host;
    const std::string input = PatternBytes(2500, 3);
};

TEST_F(RestoreChecksTest, ReplacesTheOldFileOnlyWhenTheNewOneIsWhole) {
    MakeSet(/*sums=*/true);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host.BoxTexts(), Boxes{});
    EXPECT_TRUE(ReadFileBytes(Dir() / "DATA.BIN") == input);
    // The name got a new file: the old one's other name keeps the old content.
    EXPECT_EQ(ReadFileBytes(Dir() / "OLD"), "the old one");
    struct stat status;
    ASSERT_EQ(::stat((Dir() / "DATA.BIN").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(ListDir(Dir().Path()),
              (std::vector<std::string>{"DATA.0", "DATA.1", "DATA.2", "DATA.BIN", "DATA.sha256",
                                        "DATA.zlt", "OLD"}));
}

TEST_F(RestoreChecksTest, ADamagedPieceStopsTheRunWithNothingChanged) {
    struct Case {
        const char* what;
        const char* piece;
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"first piece, one bit", "DATA.0", [](std::string s) { return s[7] ^= 1, s; }},
        {"middle piece, last byte", "DATA.1", [](std::string s) { return s.back() ^= 0x80, s; }},
        {"last piece, cut short", "DATA.2", [](std::string s) { return s.substr(0, 499); }},
        {"last piece, one byte more", "DATA.2", [](std::string s) { return s + "x"; }},
        {"middle piece, emptied", "DATA.1", [](std::string) { return std::string(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        MakeSet(true);
        WriteFileBytes(Dir() / c.piece, c.damage(ReadFileBytes(Dir() / c.piece)));
        ExpectRefusedWithNothingChanged({Damaged(c.piece)});
    }
}

TEST_F(RestoreChecksTest, AMissingPieceIsFoundBeforeAnythingIsWritten) {
    for (bool sums : {true, false}) {
        SCOPED_TRACE(sums ? "with checksums" : "without");
        Fresh();
        MakeSet(sums);
        fs::remove(Dir() / "DATA.2");
        ExpectRefusedWithNothingChanged(
            NotOpened(Dir() / "DATA.2", "ファイルまたはフォルダがありません"));
        // Found before the run began: no progress window, no piece copied.
        EXPECT_EQ(host.progressLog, std::vector<std::string>{});
        // Not a regular file is refused as a missing one is, with what it is instead.
        fs::create_directory(Dir() / "DATA.2");
        ExpectRefusedWithNothingChanged(NotOpened(Dir() / "DATA.2", "フォルダです"));
        fs::remove(Dir() / "DATA.2");
        ASSERT_EQ(::mkfifo((Dir() / "DATA.2").c_str(), 0600), 0);
        ExpectRefusedWithNothingChanged(
            NotOpened(Dir() / "DATA.2", "通常のファイルではありません"));
    }
}

TEST_F(RestoreChecksTest, TheWholeFileMustMatchToo) {
    MakeSet(true);
    // Sound pieces, but the checksum file's last line names another whole.
    std::string sums = ReadFileBytes(Dir() / "DATA.sha256");
    const std::size_t last = sums.rfind('\n', sums.size() - 2) + 1;
    sums[last] = sums[last] == '0' ? '1' : '0';
    WriteFileBytes(Dir() / "DATA.sha256", sums);
    ExpectRefusedWithNothingChanged({text::kPieceDamaged, Dir() / "DATA.BIN"});
}

// A checksum file beside the list vouches for every piece and the whole, or the set cannot be
// proven: a damaged or foreign one never lets an unchecked piece through.
TEST_F(RestoreChecksTest, WhatTheChecksumFileDoesNotNameIsRefused) {
    MakeSet(true);
    const std::string sums = ReadFileBytes(Dir() / "DATA.sha256");
    struct Case {
        std::string sums;
        std::string unnamed;
    } cases[] = {
        // Only the first piece's line is left.
        {sums.substr(0, sums.find('\n') + 1), "DATA.1"},
        // Every piece, but no line for the whole file.
        {sums.substr(0, sums.rfind('\n', sums.size() - 2) + 1), "DATA.BIN"},
        // Junk that names nothing.
        {"\x01\xff\xfe not a checksum line\n", "DATA.0"},
    };
    for (const Case& c : cases) {
        WriteFileBytes(Dir() / "DATA.sha256", c.sums);
        ExpectRefusedWithNothingChanged({text::kNotInSumFile, Dir() / c.unnamed});
    }
}

// Anything of the checksum file's name stops the run, verify's too: a dangling link would
// otherwise hide the checksum file as well as a missing one does, and let a damaged piece in.
TEST_F(RestoreChecksTest, AChecksumFileThatCannotBeReadIsNoLessonToSkip) {
    MakeSet(true);
    fs::rename(Dir() / "DATA.sha256", Dir() / "SUMS");
    WriteFileBytes(Dir() / "DATA.1", std::string(1000, 'x'));
    const Boxes unreadable = {text::kSumFileUnreadable, Dir() / "DATA.sha256"};
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"folder", [](const std::string& p) { fs::create_directory(p); }},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"dangling link", [](const std::string& p) { fs::create_symlink("gone", p); }},
        {"link to a checksum file", [](const std::string& p) { fs::create_symlink("SUMS", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(Dir() / "DATA.sha256");
        ExpectRefusedWithNothingChanged(unreadable);
        host.boxes.clear();
        EXPECT_EQ(Verify(), std::nullopt);
        EXPECT_EQ(host.BoxTexts(), unreadable);
        fs::remove(Dir() / "DATA.sha256");
    }
}

// verify reads every piece anyway: it hashes the whole as the restore does, and fails exactly
// where the restore refuses, with the restore's boxes.
TEST_F(RestoreChecksTest, VerifyFailsWhereTheRestoreRefuses) {
    MakeSet(true);
    const std::vector<std::string> sums = SumLines();  // DATA.0, DATA.1, DATA.2, DATA.BIN
    const std::string wholeHex = sums[3].substr(0, 64);
    const std::string tooLong(300, 'N');
    using S = PieceState;
    const S ok = S::Sound;
    struct Case {
        const char* what;
        std::string output;
        std::vector<std::string> pieces;
        std::vector<std::string> sumLines;
        Boxes boxes;                           // of the restore, and of verify
        std::optional<std::vector<S>> states;  // verify's, or nullopt when it refuses first
    } cases[] = {
        {"no line for the whole file",
         "DATA.BIN",
         {"DATA.0", "DATA.1", "DATA.2"},
         {sums[0], sums[1], sums[2]},
         {text::kNotInSumFile, Dir() / "DATA.BIN"},
         std::nullopt},
        {"a wrong whole digest",
         "DATA.BIN",
         {"DATA.0", "DATA.1", "DATA.2"},
         {sums[0], sums[1], sums[2], std::string(64, 'e') + "  DATA.BIN"},
         {text::kPieceDamaged, Dir() / "DATA.BIN"},
         std::vector{ok, ok, ok}},
        {"pieces out of order",
         "DATA.BIN",
         {"DATA.1", "DATA.0", "DATA.2"},
         sums,
         {text::kPieceDamaged, Dir() / "DATA.BIN"},
         std::vector{ok, ok, ok}},
        {"a piece left out",
         "DATA.BIN",
         {"DATA.0", "DATA.2"},
         sums,
         {text::kPieceDamaged, Dir() / "DATA.BIN"},
         std::vector{ok, ok}},
        {"an output the checksum file does not name",
         "OTHER.BIN",
         {"DATA.0", "DATA.1", "DATA.2"},
         sums,
         {text::kNotInSumFile, Dir() / "OTHER.BIN"},
         std::nullopt},
        {"an output name that is no bare name",
         "../IN",
         {"DATA.0", "DATA.1", "DATA.2"},
         sums,
         {text::kOutputCreateFailed, Dir() / "../IN"},
         std::nullopt},
        {"an output name too long for a file",
         tooLong,
         {"DATA.0", "DATA.1", "DATA.2"},
         {sums[0], sums[1], sums[2], wholeHex + "  " + tooLong},
         {text::kOutputCreateFailed, Dir() / tooLong},
         std::nullopt},
        {"a piece's digest given twice",
         "DATA.BIN",
         {"DATA.0", "DATA.1", "DATA.2"},
         {sums[0], sums[1], std::string(64, 'e') + "  DATA.1", sums[2], sums[3]},
         {Damaged("DATA.1")},
         std::vector{ok, S::Damaged, ok}},
        {"a piece that is a link to a sound copy",
         "DATA.BIN",
         {"DATA.0", "LINK", "DATA.2"},
         {sums[0], sums[1], sums[1].substr(0, 64) + "  LINK", sums[2], sums[3]},
         NotOpened(Dir() / "LINK", "シンボリックリンクです"),
         std::vector{ok, S::Missing, ok}},
    };
    fs::copy_file(Dir() / "DATA.1", Dir() / "COPY");
    fs::create_symlink("COPY", Dir() / "LINK");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteList(c.output, c.pieces);
        WriteSumLines(c.sumLines);
        ExpectRefusedWithNothingChanged(c.boxes);
        host.boxes.clear();
        std::vector<PieceState> states;
        std::optional<SetCheckSummary> summary = Verify(&states);
        // A fault found by reading the pieces is the report's: a piece's in its own line, the
        // whole file's (each piece sound) in the summary; a refusal before any piece is read is
        // the restore's box.
        const bool piecesSound =
            c.states && std::find_if(c.states->begin(), c.states->end(),
                                     [](S state) { return state != S::Sound; }) == c.states->end();
        EXPECT_EQ(host.BoxTexts(), c.states ? Boxes{} : c.boxes);
        if (summary) {
            EXPECT_EQ(summary->wholeDamaged, piecesSound);
        }
        EXPECT_EQ(summary.has_value(), c.states.has_value());
        if (summary && c.states) {
            EXPECT_EQ(states, *c.states);
            EXPECT_FALSE(summary->Whole());
        }
    }
    // The sound set passes both.
    WriteList("DATA.BIN", {"DATA.0", "DATA.1", "DATA.2"});
    WriteSumLines(sums);
    host.boxes.clear();
    std::optional<SetCheckSummary> sound = Verify();
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->Whole());
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host.BoxTexts(), Boxes{});
}

// A set of more pieces than the check reads side by side at a time: the whole is hashed
// across the batches, and the report keeps the list's order.
TEST_F(RestoreChecksTest, VerifyOfManyPiecesKeepsTheWholeAndTheOrder) {
    constexpr int kPieces = 4100;
    std::vector<std::string> names, sumLines;
    Sha256 whole;
    for (int i = 0; i < kPieces; ++i) {
        const std::string name = "P." + std::to_string(i);
        const std::string bytes = "piece " + std::to_string(i) + "\n";
        WriteFileBytes(Dir() / name, bytes);
        Sha256 piece;
        piece.Update(bytes.data(), bytes.size());
        whole.Update(bytes.data(), bytes.size());
        names.push_back(name);
        sumLines.push_back(ToHex(piece.Final()) + "  " + name);
    }
    sumLines.push_back(ToHex(whole.Final()) + "  DATA.BIN");
    WriteSumLines(sumLines);
    auto verify = [&](std::vector<std::string>* heard) {
        host.boxes.clear();
        return CheckSet(host, Dir() / "DATA.zlt", Dir() / "DATA.zlt",
                        [&](const std::string& name, PieceState state) {
                            heard->push_back(name + (state == PieceState::Sound ? "" : " bad"));
                        });
    };

    WriteList("DATA.BIN", names);
    std::vector<std::string> heard;
    std::optional<SetCheckSummary> sound = verify(&heard);
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->Whole());
    EXPECT_EQ(heard, names);

    // Two sound pieces swapped, one on each side of a batch's end, make another whole.
    std::vector<std::string> swapped = names;
    std::swap(swapped[4095], swapped[4096]);
    WriteList("DATA.BIN", swapped);
    heard.clear();
    std::optional<SetCheckSummary> other = verify(&heard);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->wholeDamaged);
    EXPECT_EQ(heard, swapped);
    EXPECT_EQ(host.BoxTexts(), Boxes{});  // said in the report's summary, not in a box

    // A damaged piece in the second batch is named in its place, and is the only fault said.
    WriteList("DATA.BIN", names);
    WriteFileBytes(Dir() / "P.4098", "piece 4098?");
    heard.clear();
    std::optional<SetCheckSummary> damaged = verify(&heard);
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->damaged, 1);
    EXPECT_EQ(damaged->sound, kPieces - 1);
    EXPECT_FALSE(damaged->wholeDamaged);
    std::vector<std::string> expected = names;
    expected[4098] += " bad";
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(host.BoxTexts(), Boxes{});
}

// Pieces and lists are never read through a symbolic link: as root, a set with a piece linked
// to /etc/shadow and no checksum file would have restored it into a file others may read.
TEST_F(RestoreChecksTest, NoPieceOrListIsReadThroughALink) {
    MakeSet(false);
    fs::rename(Dir() / "DATA.1", Dir() / "REAL");
    fs::create_symlink("REAL", Dir() / "DATA.1");
    ExpectRefusedWithNothingChanged(NotOpened(Dir() / "DATA.1", "シンボリックリンクです"));
    std::vector<PieceState> states;
    ASSERT_TRUE(Verify(&states));
    EXPECT_EQ(states,
              (std::vector{PieceState::Unchecked, PieceState::Missing, PieceState::Unchecked}));
    fs::remove(Dir() / "DATA.1");
    fs::rename(Dir() / "REAL", Dir() / "DATA.1");

    fs::rename(Dir() / "DATA.zlt", Dir() / "LIST");
    fs::create_symlink("LIST", Dir() / "DATA.zlt");
    ExpectRefusedWithNothingChanged({text::kListOpenFailed, Dir() / "DATA.zlt"});
    host.boxes.clear();
    EXPECT_EQ(Verify(), std::nullopt);
    EXPECT_EQ(host.BoxTexts(), (Boxes{text::kListOpenFailed, Dir() / "DATA.zlt"}));
}

// A piece is read no further than the size it had when opened, and one that gives more or
// fewer bytes is refused: a file that grows, shrinks, or lies about its size (a "regular" /proc
// file of size 0) never fills the disk or slips in other bytes. One written to in place while
// it is read is refused too, with no checksum file to catch it.
TEST_F(RestoreChecksTest, APieceThatGivesMoreOrFewerBytesThanItsSizeIsRefused) {
    enum Change { kGrows, kShrinks, kRewritten };
    for (Change change : {kGrows, kShrinks, kRewritten}) {
        SCOPED_TRACE(change);
        Fresh();
        fs::create_directory(Dir() / "in");
        WriteFileBytes(Dir() / "in/DATA.BIN", PatternBytes(3 * kCopyBufferSize, 1));
        CSplitJob split(host, Dir() / "in/DATA.BIN", Dir().Path(), 2 * kCopyBufferSize + 5, 0, 1,
                        0);
        split.WillWrite(false, true, false);
        ASSERT_EQ(split.Split(), 0);
        ASSERT_EQ(split.WriteRestoreList(), 0);
        fs::remove_all(Dir() / "in");
        // A day old, so that a write now moves its modification time whatever the clock's step.
        fs::last_write_time(Dir() / "DATA.0",
                            fs::file_time_type::clock::now() - std::chrono::hours(24));
        host.boxes.clear();
        // After the first buffer of the first piece, the piece changes under the reader.
        bool changed = false;
        host.onKeepAlive = [&] {
            if (!changed) {
                changed = true;
                if (change == kGrows) {
                    std::ofstream(Dir() / "DATA.0", std::ios::app | std::ios::binary) << "more";
                } else if (change == kShrinks) {
                    fs::resize_file(Dir() / "DATA.0", kCopyBufferSize + 1);
                } else {
                    std::fstream piece(Dir() / "DATA.0",
                                       std::ios::in | std::ios::out | std::ios::binary);
                    piece.seekp(2 * kCopyBufferSize);
                    piece << "X";
                }
            }
        };
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(host.BoxTexts(),
                  (Boxes{change == kRewritten ? text::kPieceChanged : text::kPieceSizeChanged,
                         Dir() / "DATA.0"}));
        EXPECT_FALSE(FileExists(Dir() / "DATA.BIN"));
        host.onKeepAlive = nullptr;
    }
    // verify, with the pieces' folder /proc/self: "status" there is a regular file of size 0
    // that reads a page of text.
    Fresh();
    WriteList("DATA.BIN", {"status"});
    std::vector<PieceState> states;
    std::optional<SetCheckSummary> summary = Verify(&states, "/proc/self/");
    ASSERT_TRUE(summary);
    EXPECT_EQ(states, std::vector{PieceState::Unreadable});
    EXPECT_FALSE(summary->Whole());
}

// A restore over a file gives the new file the old one's mode, as the older restore that
// wrote into it did; never a set-id bit.
TEST_F(RestoreChecksTest, TheReplacedFileKeepsItsMode) {
    MakeSet(true);
    for (mode_t mode : {0600, 0640, 0604, 06755}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod((Dir() / "DATA.BIN").c_str(), mode), 0);
        EXPECT_EQ(Run(), 0);
        struct stat status;
        ASSERT_EQ(::stat((Dir() / "DATA.BIN").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode & 0777);
    }
}

// A checksum file of any size is read, in memory bounded by the names the list needs: here the
// set's lines, then zero bytes that hold no line up to past 256 MiB, where the reader used to
// give up (a sparse file, read without a disk).
TEST_F(RestoreChecksTest, AChecksumFileOfAnySizeIsRead) {
    MakeSet(true);
    fs::resize_file(Dir() / "DATA.sha256", std::uintmax_t{257} << 20);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host.BoxTexts(), Boxes{});
}

// A list whose base name leaves no room for ".sha256" within the 255-byte limit has no
// checksum file: it is restored as one without, not refused as an unreadable one.
TEST_F(RestoreChecksTest, AListNameNearTheLimitHasNoChecksumFile) {
    MakeSet(false);
    const std::string list = Dir() / (std::string(250, 'L') + ".zlt");
    fs::rename(Dir() / "DATA.zlt", list);
    CRestoreJob job(host, list, list, 0);
    EXPECT_EQ(job.Restore(), 0);
    EXPECT_EQ(host.BoxTexts(), Boxes{});
    EXPECT_TRUE(ReadFileBytes(Dir() / "DATA.BIN") == input);
}

TEST_F(RestoreChecksTest, OnlyARegularFileOfTheOutputsNameIsReplaced) {
    MakeSet(false);
    fs::remove(Dir() / "DATA.BIN");
    fs::create_directory(Dir() / "DATA.BIN");
    ExpectRefusedWithNothingChanged({text::kOutputCreateFailed, Dir() / "DATA.BIN"});
    fs::remove(Dir() / "DATA.BIN");
    ASSERT_EQ(::mkfifo((Dir() / "DATA.BIN").c_str(), 0600), 0);
    ExpectRefusedWithNothingChanged({text::kOutputCreateFailed, Dir() / "DATA.BIN"});
}

}  // namespace
}  // namespace zelto::testing
