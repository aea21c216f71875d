// Which recovery files a set's repair takes. In a sticky folder (/tmp) another user cannot touch
// our pieces, but can put recovery files of our set's name beside them, which would rebuild our
// pieces with bytes of their choosing: there only our own, root's and the folder owner's count.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "restore/set_repair_step.h"
#include "temp_dir.h"

namespace zelto::testing {
namespace {

TEST(RecoveryFilesFound, AStrangersFilesInAStickyFolderAreNotTaken) {
    // As root the planted files are nobody's; a user who is not root cannot plant another
    // user's file, and every file is then their own, taken in either folder.
    constexpr uid_t kNobody = 65534;
    const bool root = ::geteuid() == 0;
    TempDir dir;
    for (const char* folder : {"shared", "plain"}) {
        const std::string path = dir / folder;
        ASSERT_EQ(::mkdir(path.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(path.c_str(), std::string(folder) == "shared" ? 01777 : 0777), 0);
        for (const char* name : {"L.par2", "L.vol0+1.par2", "L.vol1+1.par2"}) {
            WriteFileBytes(path + "/" + name, "PAR2");
        }
        if (root) {
            ASSERT_EQ(::chown((path + "/L.par2").c_str(), kNobody, kNobody), 0);
            ASSERT_EQ(::chown((path + "/L.vol1+1.par2").c_str(), kNobody, kNobody), 0);
        }
    }
    const std::string shared = dir / "shared/";
    const std::string plain = dir / "plain/";
    using Paths = std::vector<std::string>;
    const Paths all = {shared + "L.par2", shared + "L.vol0+1.par2", shared + "L.vol1+1.par2"};
    EXPECT_EQ(FindRecoveryFiles(shared, "L"), root ? Paths{shared + "L.vol0+1.par2"} : all);
    // Where the folder's owner is the stranger, the folder is theirs to change anyway.
    if (root) {
        ASSERT_EQ(::chown(shared.c_str(), kNobody, kNobody), 0);
    }
    EXPECT_EQ(FindRecoveryFiles(shared, "L").size(), 3u);
    EXPECT_EQ(FindRecoveryFiles(plain, "L"),
              (Paths{plain + "L.par2", plain + "L.vol0+1.par2", plain + "L.vol1+1.par2"}));
}

// The rule looks at the file itself: a stranger's link to one of root's files is the stranger's,
// and so is root's link to a stranger's file. A name that cannot be looked at is not taken.
TEST(RecoveryFilesFound, ALinkIsTakenOnlyWhenItAndItsTargetAreTrusted) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can make another user's link";
    }
    constexpr uid_t kNobody = 65534;
    TempDir dir;
    const std::string shared = dir / "shared/";
    const std::string theirs = dir / "theirs";
    ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    WriteFileBytes(dir / "roots.par2", "PAR2");
    WriteFileBytes(theirs, "PAR2");
    ASSERT_EQ(::chown(theirs.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::symlink((dir / "roots.par2").c_str(), (shared + "L.par2").c_str()), 0);
    ASSERT_EQ(::lchown((shared + "L.par2").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::symlink(theirs.c_str(), (shared + "L.vol0+1.par2").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "roots.par2").c_str(), (shared + "L.vol1+1.par2").c_str()), 0);
    EXPECT_EQ(FindRecoveryFiles(shared, "L"), std::vector<std::string>{shared + "L.vol1+1.par2"});
}

}  // namespace
}  // namespace zelto::testing
