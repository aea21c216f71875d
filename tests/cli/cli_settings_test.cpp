// zelto-cli settings from the outside: several programs saving at once, and a store that
// cannot be read.
#include <sys/stat.h>
#include <sys/syscall.h>

#include <filesystem>
#include <memory>

#include "cli_fixture.h"
#include "traced_child.h"

namespace zelto::testing {
namespace {

std::string StorePath(const TempDir& root) {
    return root / ".config/Pelu/Zelto.reg";
}

// The seven Cut values and the two Paste values, each set by a process of its own: every one
// lands, round after round. The first save is held just before its new file takes the store's
// place, and the eight others must wait for it.
TEST_F(CliTest, NineConcurrentSetsAllLand) {
    for (int round = 1; round <= 6; ++round) {
        const std::string flag = std::to_string(round % 2);
        const std::string folder = "/r" + std::to_string(round) + "/";
        const std::vector<std::string> assignments = {
            "Cut.CutPath=" + folder, "Cut.CutSize=" + std::to_string(1000 + round),
            "Cut.FirstExt=" + flag,  "Cut.ExtZero=" + flag,
            "Cut.Message=" + flag,   "Cut.BatFile=" + flag,
            "Cut.ZltFile=" + flag,   "Paste.PastePath=" + folder,
            "Paste.Message=" + flag,
        };
        std::vector<std::unique_ptr<CliProcess>> runs;
        CliStart traced;
        traced.traced = true;
        runs.push_back(std::make_unique<CliProcess>(
            m_root.Path(), std::vector<std::string>{"settings", "set", assignments[0]}, traced));
        ASSERT_TRUE(HoldAtCall(runs[0]->Pid(), {SYS_rename, SYS_renameat, SYS_renameat2}));
        for (std::size_t k = 1; k < assignments.size(); ++k) {
            runs.push_back(std::make_unique<CliProcess>(
                m_root.Path(), std::vector<std::string>{"settings", "set", assignments[k]}));
        }
        for (std::size_t k = 1; k < runs.size(); ++k) {
            EXPECT_TRUE(WaitUntilAsleepIn(runs[k]->Pid(), SYS_flock)) << assignments[k];
        }
        ReleaseHeld(runs[0]->Pid());
        for (auto& run : runs) {
            const CliResult result = run->Wait();
            EXPECT_EQ(result.status, 0) << result.err;
        }
        const std::string shown = Run({"settings", "show"}).out;
        for (const std::string& assignment : assignments) {
            EXPECT_NE(shown.find(assignment + " (stored)\n"), std::string::npos)
                << "round " << round << ": " << assignment << " lost\n"
                << shown;
        }
    }
}

// A store that is there but cannot be read: one line says so on stderr, the run goes on with
// the defaults, and saving is refused without touching it.
TEST_F(CliTest, StoreThatCannotBeReadIsSaidOnce) {
    std::filesystem::create_directories(StorePath(m_root));  // a folder where the file should be
    const std::string said =
        "設定ファイル " + StorePath(m_root) + " を読み込めないため、既定の設定を使います。\n";

    CliResult show = Run({"settings", "show"});
    EXPECT_EQ(show.status, 0);
    EXPECT_EQ(show.err, said);
    EXPECT_NE(show.out.find("Cut.CutSize=1457664 (default)\n"), std::string::npos) << show.out;

    WriteFileBytes(Data("DATA.BIN"), PatternBytes(3000000));
    CliResult split = Run({"split", Data("DATA.BIN")});
    EXPECT_EQ(split.status, 0) << split.err;
    EXPECT_EQ(split.err, said);
    EXPECT_EQ(ListDir(Data()),
              (std::vector<std::string>{"DATA.0", "DATA.1", "DATA.2", "DATA.BIN", "DATA.bat",
                                        "DATA.sh", "DATA.sha256", "DATA.zlt"}));

    CliResult restore = Run({"restore", "--yes", Data("DATA.zlt")});
    EXPECT_EQ(restore.err.rfind(said, 0), 0u) << restore.err;

    CliResult set = Run({"settings", "set", "Cut.BatFile=0"});
    EXPECT_EQ(set.status, 1);
    EXPECT_EQ(set.err, "設定を保存できませんでした。\n" + StorePath(m_root) + "\n");
    EXPECT_TRUE(ListDir(StorePath(m_root)).empty());
}

}  // namespace
}  // namespace zelto::testing
