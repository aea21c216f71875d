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

// A set of Zelto's own, with or without its checksum file, cut from R.DOC into the folder.
void SplitInto(const TempDir& dir, const std::string& bytes, bool sumFile, int recovery = 0) {
    fs::create_directory(dir / "in");
    WriteFileBytes(dir / "in/R.DOC", bytes);
    ScriptedHost host;
    SplitOptions options;
    options.cutPath = dir.Path();
    options.cutSize = 1000;
    options.sumFile = sumFile ? 1 : 0;
    options.recovery = recovery;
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

    // A list naming its file R.sh: the rebuilt R.sh stays.
    TempDir other;
    SplitInto(other, bytes, false);
    WriteFileBytes(other / "R.zlt", "@zelto_zltfile\r\nR.sh\r\n4\r\nR.0\r\nR.1\r\nR.2\r\nR.3\r\n");
    fs::remove(other / "R.sh");
    ScriptedHost proven;
    CRestoreJob listed(proven, other / "R.zlt", other / "R.zlt", 0);
    ASSERT_EQ(listed.Restore(), 0);
    EXPECT_EQ(RemoveProvenSet(proven, true, listed.FilesToRemove(), listed.OutputPath()), 0);
    EXPECT_EQ(ListDir(other.Path()), Names{"R.sh"});
    EXPECT_EQ(ReadFileBytes(other / "R.sh"), bytes);
}

}  // namespace
}  // namespace zelto
