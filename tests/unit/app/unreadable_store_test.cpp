// The execute button with a store that is there but cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/job_driver.h"
#include "scripted_host.h"
#include "temp_dir.h"

namespace zelto {
namespace {

using testing::ScriptedHost;
using testing::TempDir;

// One box says so before the job, which then runs on the defaults.
TEST(UnreadableStoreTest, EachJobSaysItOnceAndRunsOnTheDefaults) {
    TempDir dir;
    const OptionStore store(dir / "Zelto.reg");
    ASSERT_EQ(::mkdir(store.Path().c_str(), 0700), 0);
    ::mkdir((dir / "w").c_str(), 0700);
    testing::WriteFileBytes(dir / "w/DATA.BIN", testing::PatternBytes(2000000));
    const std::vector<std::string> said = {StoreUnreadableMessage(store.Path())};

    ScriptedHost split;
    EXPECT_EQ(Execute(split, store, dir / "w/DATA.BIN", JobKind::Split), 0);
    EXPECT_EQ(split.BoxTexts(), said);
    EXPECT_EQ(testing::ListDir(dir / "w"),
              (std::vector<std::string>{"DATA.0", "DATA.1", "DATA.BIN", "DATA.bat", "DATA.sh",
                                        "DATA.sha256", "DATA.zlt"}));

    ScriptedHost restore;
    EXPECT_EQ(Execute(restore, store, dir / "w/DATA.zlt", JobKind::Restore), 0);
    EXPECT_EQ(restore.BoxTexts(), said);
}

}  // namespace
}  // namespace zelto
