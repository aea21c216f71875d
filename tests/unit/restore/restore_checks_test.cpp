// The restore's checks: every piece before anything is written, the checksum file's hashes
// while copying, and a file of the output's name that stays as it was until the new one is whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "restore/restore_job.h"
#include "restore/restore_messages.h"
#include "restore_test_support.h"
#include "split/split_job.h"
#include "split/sum_file.h"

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
        ExpectRefusedWithNothingChanged({text::kPieceDamaged, Dir() / c.piece});
    }
}

TEST_F(RestoreChecksTest, AMissingPieceIsFoundBeforeAnythingIsWritten) {
    for (bool sums : {true, false}) {
        SCOPED_TRACE(sums ? "with checksums" : "without");
        Fresh();
        MakeSet(sums);
        fs::remove(Dir() / "DATA.2");
        ExpectRefusedWithNothingChanged({text::kPieceOpenFailed, Dir() / "DATA.2"});
        // Found before the run began: no progress window, no piece copied.
        EXPECT_EQ(host.progressLog, std::vector<std::string>{});
        // Not a regular file is the same as missing.
        fs::create_directory(Dir() / "DATA.2");
        ExpectRefusedWithNothingChanged({text::kPieceOpenFailed, Dir() / "DATA.2"});
        fs::remove(Dir() / "DATA.2");
        ASSERT_EQ(::mkfifo((Dir() / "DATA.2").c_str(), 0600), 0);
        ExpectRefusedWithNothingChanged({text::kPieceOpenFailed, Dir() / "DATA.2"});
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

TEST_F(RestoreChecksTest, AChecksumFileThatCannotBeReadIsNoLessonToSkip) {
    MakeSet(false);
    fs::create_directory(Dir() / "DATA.sha256");
    ExpectRefusedWithNothingChanged({text::kSumFileUnreadable, Dir() / "DATA.sha256"});
    fs::remove(Dir() / "DATA.sha256");
    ASSERT_EQ(::mkfifo((Dir() / "DATA.sha256").c_str(), 0600), 0);
    ExpectRefusedWithNothingChanged({text::kSumFileUnreadable, Dir() / "DATA.sha256"});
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
