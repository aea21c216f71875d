// The names of a set's files, and which names are the set's: only those the split writes.
#include "set/set_members.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zelto {
namespace {

TEST(SetMembersTest, NamesTheSplitsFiles) {
    const SetMembers set("R");
    EXPECT_EQ(set.Name(SetFile::BatchFile), "R.bat");
    EXPECT_EQ(set.Name(SetFile::RestoreList), "R.zlt");
    EXPECT_EQ(set.Name(SetFile::SumFile), "R.sha256");
    EXPECT_EQ(set.Name(SetFile::ShFile), "R.sh");
    EXPECT_EQ(set.PieceName(0, 0), "R.000");
    EXPECT_EQ(set.PieceName(42, 0), "R.042");
    EXPECT_EQ(set.PieceName(1000, 0), "R.1000");
    EXPECT_EQ(set.PieceName(7, 1), "R.7");
    EXPECT_EQ(set.RecoveryNames(2),
              (std::vector<std::string>{"R.par2", "R.vol0+1.par2", "R.vol1+1.par2"}));
}

TEST(SetMembersTest, OnlyTheSplitsNamesAreMembers) {
    const SetMembers set("R");
    struct Case {
        const char* name;
        bool setFile, recoveryFile, recoveryData;
    } cases[] = {
        {"R.bat", true, false, false},
        {"R.zlt", true, false, false},
        {"R.sha256", true, false, false},
        {"R.sh", true, false, false},
        {"R.BAT", false, false, false},
        {"R.par2", false, true, true},
        {"R.vol0+1.par2", false, true, true},
        {"R.vol000+01.par2", false, true, true},
        // Made by the user or by a par2 tool: recovery data a repair may read, not the set's.
        {"R.PAR2", false, false, true},
        {"R.DOC.par2", false, false, true},
        {"R.DOC.vol000+01.par2", false, false, true},
        {"R.notes.par2", false, false, true},
        {"R.vol0+1.PAR2", false, false, true},
        {"R.vol+1.par2", false, false, true},
        {"R.volA+1.par2", false, false, true},
        // Another set's.
        {"RR.par2", false, false, false},
        {"RR.bat", false, false, false},
        {"S.par2", false, false, false},
        {".par2", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set.IsSetFile(c.name), c.setFile);
        EXPECT_EQ(set.IsRecoveryFile(c.name), c.recoveryFile);
        EXPECT_EQ(set.MayHoldRecoveryData(c.name), c.recoveryData);
    }
}

// A recovery file's name gives back its set's base name, whatever dots the base holds.
TEST(SetMembersTest, ARecoveryFileNamesItsSet) {
    struct Case {
        const char* name;
        std::optional<std::string> base;
    } cases[] = {
        {"R.par2", "R"},
        {"R.vol0+1.par2", "R"},
        {"R.vol000+01.par2", "R"},
        {"my.file.vol12+1.par2", "my.file"},
        {"R.vol.par2", "R.vol"},  // the index file of a set named R.vol
        {"R.vol0+1.PAR2", std::nullopt},
        {".par2", std::nullopt},
        {"R.sha256", std::nullopt},
        {"R.par", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetMembers::OfRecoveryFile(c.name), c.base);
        if (c.base) {
            EXPECT_TRUE(SetMembers(*c.base).IsRecoveryFile(c.name));
        }
    }
}

}  // namespace
}  // namespace zelto
