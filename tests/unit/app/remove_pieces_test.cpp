// The restore with the set removed afterwards: only once the rebuilt file is in place and a
// checksum file proved it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/job_driver.h"
#include "join/join_job.h"
#include "restore/piece_removal.h"
#include "restore/restore_job.h"
#include "scripted_host.h"
#include "temp_dir.h"
#include "text/language.h"

namespace zelto {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using testing::ListDir;
using testing::ReadFileBytes;
using testing::ScriptedHost;
using testing::TempDir;
using testing::WriteFileBytes;

const std::string kUnproven =
    "チェックサムファイルがないため、復元したファイルを確認できませんでした。分割ファイルは"
    "削除しません。";

RestoreOptions Removing() {
    RestoreOptions options;
    options.removePieces = 1;
    return options;
}

// A set of Zelto's own, with or without its checksum file, cut from R.DOC into the folder; the
// batch file and sh joiner left out unless `scripts`.
void SplitInto(const TempDir& dir, const std::string& bytes, bool sumFile, int recovery = 0,
               bool scripts = true) {
    fs::create_directory(dir / "in");
    WriteFileBytes(dir / "in/R.DOC", bytes);
    ScriptedHost host;
    SplitOptions options;
    options.cutPath = dir.Path();
    options.cutSize = 1000;
    options.sumFile = sumFile ? 1 : 0;
    options.recovery = recovery;
    options.batFile = options.shFile = scripts ? 1 : 0;
    ASSERT_EQ(ExecuteSplit(host, dir / "in/R.DOC", options), 0);
    fs::remove_all(dir / "in");
}

TEST(RemovePiecesTest, AProvenRestoreLeavesOnlyTheRebuiltFile) {
    const std::string bytes = testing::PatternBytes(3500);
    struct Case {
        std::string name;
        std::function<void(const TempDir&)> make;
        std::string given, output;
        Names left;
    } cases[] = {
        {"a list with its checksum file",
         [&](const TempDir& d) { SplitInto(d, bytes, true); },
         "R.zlt",
         "R.DOC",
         {"R.DOC"}},
        {"a list with its checksum and recovery files",
         [&](const TempDir& d) { SplitInto(d, bytes, true, 2); },
         "R.zlt",
         "R.DOC",
         {"R.DOC"}},
        // par2 files the user made for the rebuilt file are not the set's, with or without
        // recovery files of the split's own beside them.
        {"the user's par2 files beside a set without recovery files",
         [&](const TempDir& d) {
             SplitInto(d, bytes, true);
             for (const char* name : {"R.DOC.par2", "R.DOC.vol000+01.par2", "R.notes.par2"}) {
                 WriteFileBytes(d / name, "theirs");
             }
         },
         "R.zlt",
         "R.DOC",
         {"R.DOC", "R.DOC.par2", "R.DOC.vol000+01.par2", "R.notes.par2"}},
        {"the user's par2 files beside the split's",
         [&](const TempDir& d) {
             SplitInto(d, bytes, true, 2);
             for (const char* name : {"R.DOC.par2", "R.DOC.vol0+1.par2", "R.PAR2"}) {
                 WriteFileBytes(d / name, "theirs");
             }
         },
         "R.zlt",
         "R.DOC",
         {"R.DOC", "R.DOC.par2", "R.DOC.vol0+1.par2", "R.PAR2"}},
        // Files of the names the split was told not to write are the user's: the names alone
        // made the removal take a user's own R.sh, R.bat and R.par2.
        {"the user's files of the names a split did not write",
         [&](const TempDir& d) {
             SplitInto(d, bytes, true, 0, false);
             for (const char* name : {"R.bat", "R.sh", "R.par2", "R.vol0+1.par2"}) {
                 WriteFileBytes(d / name, "theirs");
             }
         },
         "R.zlt",
         "R.DOC",
         {"R.DOC", "R.bat", "R.par2", "R.sh", "R.vol0+1.par2"}},
        // ... nor the split's once the user wrote over them.
        {"the split's files written over by the user",
         [&](const TempDir& d) {
             SplitInto(d, bytes, true, 1);
             WriteFileBytes(d / "R.bat", ReadFileBytes(d / "R.bat") + "pause\r\n");
             WriteFileBytes(d / "R.sh", "#!/bin/sh\necho mine\n");
             WriteFileBytes(d / "R.par2", "theirs");
         },
         "R.zlt",
         "R.DOC",
         {"R.DOC", "R.bat", "R.par2", "R.sh"}},
        // ... nor a volume the split did not write beside the ones it did.
        {"a volume the split did not write beside its recovery files",
         [&](const TempDir& d) {
             SplitInto(d, bytes, true, 2);
             WriteFileBytes(d / "R.vol9+1.par2", "theirs");
         },
         "R.zlt",
         "R.DOC",
         {"R.DOC", "R.vol9+1.par2"}},
        {"an English split's set",
         [&](const TempDir& d) {
             const Language before = CurrentLanguage();
             SetLanguage(Language::English);
             SplitInto(d, bytes, true, 1);
             SetLanguage(before);
         },
         "R.zlt",
         "R.DOC",
         {"R.DOC"}},
        {"Zelto's pieces without their list",
         [&](const TempDir& d) {
             SplitInto(d, bytes, true);
             fs::remove(d / "R.zlt");
         },
         "R.0",
         "R.DOC",
         {"R.DOC", "R.bat", "R.sh", "R.sha256"}},
        {"Total Commander's pieces and .CRC",
         [&](const TempDir& d) {
             fs::copy(std::string(ZELTO_FIXTURES) + "/join/totalcmd", d.Path());
         },
         "DATA.001",
         "データ.txt",
         {"データ.txt"}},
        {"an sfv of the pieces, which stays",
         [&](const TempDir& d) { fs::copy(std::string(ZELTO_FIXTURES) + "/join/sfv", d.Path()); },
         "disk.iso.001",
         "disk.iso",
         {"disk.iso", "disk.iso.sfv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir);
        ScriptedHost host;
        EXPECT_EQ(ExecuteRestore(host, dir / c.given, Removing()), 0);
        EXPECT_EQ(host.BoxTexts(), Names{});
        EXPECT_EQ(ListDir(dir.Path()), c.left);
    }
}

// Without a checksum file the file is rebuilt, and the set stays with a box saying why.
TEST(RemovePiecesTest, AnUnprovenRestoreRemovesNothing) {
    const std::string bytes = testing::PatternBytes(3500);
    TempDir dir;
    SplitInto(dir, bytes, false);
    const Names set = ListDir(dir.Path());
    ScriptedHost host;
    EXPECT_EQ(ExecuteRestore(host, dir / "R.zlt", Removing()), 1);
    EXPECT_EQ(host.BoxTexts(), Names{kUnproven});
    EXPECT_EQ(ReadFileBytes(dir / "R.DOC"), bytes);
    fs::remove(dir / "R.DOC");
    EXPECT_EQ(ListDir(dir.Path()), set);

    // Off, nothing is said and nothing removed.
    ScriptedHost quiet;
    EXPECT_EQ(ExecuteRestore(quiet, dir / "R.zlt", RestoreOptions{}), 0);
    EXPECT_EQ(quiet.BoxTexts(), Names{});
}

// A piece put in place of the one read, after the join and before the removal, stays; so does
// the rebuilt file when a list names it like a file beside it.
TEST(RemovePiecesTest, OnlyTheFilesTheJobReadAreRemoved) {
    const std::string bytes = testing::PatternBytes(3500);
    TempDir dir;
    SplitInto(dir, bytes, true);
    ScriptedHost host;
    CRestoreJob job(host, dir / "R.zlt", dir / "R.zlt", 0);
    ASSERT_EQ(job.Restore(), 0);
    fs::remove(dir / "R.1");
    WriteFileBytes(dir / "R.1", "new");
    EXPECT_EQ(RemoveProvenSet(host, job.Proven(), job.FilesToRemove(), job.OutputPath()), 1);
    EXPECT_EQ(host.BoxTexts(),
              (Names{"復元後に変更されたため、削除しませんでした。", dir / "R.1"}));
    EXPECT_EQ(ListDir(dir.Path()), (Names{"R.1", "R.DOC"}));

    // A list naming its file R.sh: the rebuilt R.sh stays (and R.bat, which rebuilds R.DOC, is
    // no file of this list's set).
    TempDir other;
    SplitInto(other, bytes, false);
    WriteFileBytes(other / "R.zlt", "@zelto_zltfile\r\nR.sh\r\n4\r\nR.0\r\nR.1\r\nR.2\r\nR.3\r\n");
    fs::remove(other / "R.sh");
    ScriptedHost proven;
    CRestoreJob listed(proven, other / "R.zlt", other / "R.zlt", 0);
    ASSERT_EQ(listed.Restore(), 0);
    EXPECT_EQ(RemoveProvenSet(proven, true, listed.FilesToRemove(), listed.OutputPath()), 0);
    EXPECT_EQ(ListDir(other.Path()), (Names{"R.bat", "R.sh"}));
    EXPECT_EQ(ReadFileBytes(other / "R.sh"), bytes);
}

// Each file goes once, only while it is the file recorded to the nanosecond, and whatever is
// kept is said and fails the result: a list naming one piece three times removed it and then
// called it changed. The rebuilt file under another spelling of its path stays, unsaid.
TEST(RemovePiecesTest, EachFileGoesOnceAndOnlyAsItWasRecorded) {
    auto now = [](const std::string& path) { return *RemovableNow(path); };
    struct Case {
        std::string what;
        std::function<std::vector<RemovableFile>(const TempDir&)> files;
        std::int32_t result;
        bool changedBox;  // "changed", naming R.0
        Names left;
    } cases[] = {
        {"one piece named three times",
         [&](const TempDir& d) {
             return std::vector{now(d / "R.0"), now(d / "R.0"), now(d / "R.0")};
         },
         0,
         false,
         {"R.1", "R.1-again", "R.DOC"}},
        {"two names of one file",
         [&](const TempDir& d) {
             return std::vector{now(d / "R.1"), now(d / "R.1-again")};
         },
         0,
         false,
         {"R.0", "R.DOC"}},
        {"changed within the same second",
         [&](const TempDir& d) {
             RemovableFile touched = now(d / "R.0");
             touched.changedNanoseconds = (touched.changedNanoseconds + 1) % 1000000000;
             return std::vector{touched};
         },
         1,
         true,
         {"R.0", "R.1", "R.1-again", "R.DOC"}},
        {"the rebuilt file by another spelling of its path",
         [&](const TempDir& d) {
             return std::vector{now(d.Path() + "./R.DOC"), now(d.Path() + "/R.DOC")};
         },
         0,
         false,
         {"R.0", "R.1", "R.1-again", "R.DOC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (const char* name : {"R.0", "R.1", "R.DOC"}) {
            WriteFileBytes(dir / name, "bytes");
        }
        fs::create_hard_link(dir / "R.1", dir / "R.1-again");
        ScriptedHost host;
        EXPECT_EQ(RemoveProvenSet(host, true, c.files(dir), dir / "R.DOC"), c.result);
        const Names boxes = c.changedBox
                                ? Names{"復元後に変更されたため、削除しませんでした。", dir / "R.0"}
                                : Names{};
        EXPECT_EQ(host.BoxTexts(), boxes);
        EXPECT_EQ(ListDir(dir.Path()), c.left);
    }
}

// A name that cannot be removed (a read-only file system) is kept with a box, and the result
// says so: it never exits 0.
TEST(RemovePiecesTest, AFailedRemovalFailsTheResult) {
    const std::string path = "/proc/version";
    const std::optional<RemovableFile> file = RemovableNow(path);
    ASSERT_TRUE(file);
    ScriptedHost host;
    TempDir dir;
    EXPECT_EQ(RemoveProvenSet(host, true, {*file}, dir / "R.DOC"), 1);
    ASSERT_EQ(host.BoxTexts().size(), 2u) << ::testing::PrintToString(host.BoxTexts());
    EXPECT_EQ(host.BoxTexts()[1].substr(0, path.size()), path);
}

}  // namespace
}  // namespace zelto
