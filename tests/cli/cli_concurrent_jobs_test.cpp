// Jobs over the same folder at once: a split holds its folder alone, so that no second split
// writes pieces among its own and nothing reads a set it is still writing; restores, verifies
// and repairs run side by side. The job that comes second is refused, clearly, and changes
// nothing; the first ends as it would alone.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>

#include "cli_fixture.h"
#include "traced_child.h"

namespace zelto::testing {
namespace {

using Args = std::vector<std::string>;

constexpr const char* kBusy =
    "このフォルダでは別の分割、復元、確認または修復が実行中です。終わってからもう一度実行してくだ"
    "さい。";

// Whether some process holds a lock on the folder that keeps us from taking it alone.
bool FolderHeld(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (fd >= 0) {
        ::close(fd);
    }
    return held;
}

class CliConcurrentJobsTest : public CliTest {
  protected:
    void SetUp() override {
        WriteFileBytes(Data("D.bin"), m_input);
        ASSERT_EQ(Run({"split", "-q", "-b", "100000", Data("D.bin")}).status, 0);
    }
    // The data folder's files and their bytes.
    std::vector<std::pair<std::string, std::string>> Files() const {
        std::vector<std::pair<std::string, std::string>> files;
        for (const std::string& name : ListDir(Data())) {
            files.emplace_back(name, ReadFileBytes(Data(name)));
        }
        return files;
    }

    const std::string m_input = PatternBytes(2500000);
};

// Each first job is held once it holds the folder; the second runs meanwhile, then the first
// goes on. Whatever the order, the set left is whole and is the input's.
TEST_F(CliConcurrentJobsTest, ASplitAndAnyOtherJobOfItsFolderNeverRunThroughEachOther) {
    const Args split = {"split", "-q", "-y", "-b", "100000", "D.bin"};
    const Args otherSplit = {"split", "-q", "-y", "-b", "70000", "D.bin"};
    const Args restore = {"restore", "-q", "-y", "D.zlt"};
    const Args verify = {"verify", "D.zlt"};
    const Args repair = {"repair", "D.zlt"};
    struct Case {
        Args first;
        Args second;
        bool refused;
    };
    const Case cases[] = {
        {split, otherSplit, true}, {split, restore, true},    {split, verify, true},
        {split, repair, true},     {restore, split, true},    {verify, otherSplit, true},
        {repair, split, true},     {restore, restore, false}, {restore, verify, false},
        {verify, repair, false},
    };
    for (const Case& c : cases) {
        const std::string label = c.first[0] + " then " + c.second[0];
        CliStart traced;
        traced.traced = true;
        CliProcess first(Data(), c.first, traced);
        ASSERT_TRUE(HoldAtCall(first.Pid(), {SYS_flock})) << label;
        while (!FolderHeld(Data())) {
            ASSERT_GE(RunTracedToNextCall(first.Pid()), 0) << label << ": never held the folder";
        }
        const auto before = Files();

        const CliResult second = RunCli(Data(), c.second);
        if (c.refused) {
            EXPECT_EQ(second.status, 1) << label << "\n" << second.err;
            EXPECT_NE(second.err.find(kBusy), std::string::npos) << label << "\n" << second.err;
            EXPECT_TRUE(Files() == before) << label << ": the refused job changed the folder";
        } else {
            EXPECT_EQ(second.status, 0) << label << "\n" << second.out << second.err;
        }

        ReleaseHeld(first.Pid());
        const CliResult firstResult = first.Wait();
        EXPECT_EQ(firstResult.status, 0) << label << "\n" << firstResult.out << firstResult.err;
        const CliResult check = RunCli(Data(), verify);
        EXPECT_EQ(check.status, 0) << label << "\n" << check.out << check.err;
        EXPECT_EQ(ReadFileBytes(Data("D.bin")), m_input) << label;
    }
}

// A restore that removes its set afterwards holds the folder alone: two of them at once used to
// take each other's pieces away, and both ended with status 1, each naming pieces as changed
// that the other had removed. Whatever the order, one runs, and the other is refused.
TEST_F(CliConcurrentJobsTest, ARestoreThatRemovesTheSetRunsAlone) {
    const Args removing = {"restore", "-q", "-y", "--remove-pieces", "D.zlt"};
    const Args restore = {"restore", "-q", "-y", "D.zlt"};
    const Args verify = {"verify", "D.zlt"};
    struct Case {
        Args first;
        Args second;
        bool removed;  // the set is gone at the end
    };
    const Case cases[] = {
        {removing, removing, true},
        {removing, verify, true},
        {restore, removing, false},
    };
    for (const Case& c : cases) {
        SetUp();  // the set again
        std::string label;
        for (const Args* args : {&c.first, &c.second}) {
            for (const std::string& arg : *args) {
                label += arg + " ";
            }
            label += "| ";
        }
        CliStart traced;
        traced.traced = true;
        CliProcess first(Data(), c.first, traced);
        ASSERT_TRUE(HoldAtCall(first.Pid(), {SYS_flock})) << label;
        while (!FolderHeld(Data())) {
            ASSERT_GE(RunTracedToNextCall(first.Pid()), 0) << label << ": never held the folder";
        }
        const auto before = Files();
        const CliResult second = RunCli(Data(), c.second);
        EXPECT_EQ(second.status, 1) << label << "\n" << second.out << second.err;
        EXPECT_NE(second.err.find(kBusy), std::string::npos) << label << "\n" << second.err;
        EXPECT_TRUE(Files() == before) << label << ": the refused job changed the folder";

        ReleaseHeld(first.Pid());
        const CliResult firstResult = first.Wait();
        EXPECT_EQ(firstResult.status, 0) << label << "\n" << firstResult.out << firstResult.err;
        EXPECT_EQ(ReadFileBytes(Data("D.bin")), m_input) << label;
        EXPECT_EQ(ListDir(Data()).size() == 1, c.removed) << label;
    }
}

}  // namespace
}  // namespace zelto::testing
