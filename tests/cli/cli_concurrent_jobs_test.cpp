// Jobs over the same folder at once: a split holds its folder alone, so that no second split
// writes pieces among its own and nothing reads a set it is still writing; restores, verifies
// and repairs run side by side. The job that comes second is refused, clearly, and changes
// nothing; the first ends as it would alone.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "cli_fixture.h"
#include "platform/folder_lock.h"
#include "traced_child.h"

namespace zelto::testing {
namespace {

using Args = std::vector<std::string>;

// The refusal's line, up to the folder it names.
constexpr const char* kBusy =
    "zelto-cli: "
    "このフォルダでは別の分割、復元、確認または修復が実行中です。終わってからもう一度実行"
    "してください: '";

// Whether a job of ours holds the folder in a way that keeps us from taking it alone.
bool FolderHeld(const std::string& folder) {
    CFolderLock probe;
    return !probe.Take(folder, CFolderLock::Kind::Alone);
}

class CliConcurrentJobsTest : public CliTest {
  protected:
    void SetUp() override {
        WriteFileBytes(Data("D.bin"), m_input);
        ASSERT_EQ(Run({"split", "-q", "-b", "100000", Data("D.bin")}).status, 0);
    }
    static CliStart Traced() {
        CliStart start;
        start.traced = true;
        return start;
    }
    // Lets a traced job run, one flock at a time, until it holds the data folder, and holds it
    // there.
    void HoldOnceItHoldsTheFolder(CliProcess& job, const std::string& label) const {
        ASSERT_TRUE(HoldAtCall(job.Pid(), {SYS_flock})) << label;
        while (!FolderHeld(Data())) {
            ASSERT_GE(RunTracedToNextCall(job.Pid()), 0) << label << ": never held the folder";
        }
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
        CliProcess first(Data(), c.first, Traced());
        HoldOnceItHoldsTheFolder(first, label);
        if (HasFatalFailure()) {
            return;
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

// Another user can lock a shared folder itself (anyone may open /tmp and flock it); that keeps
// no job of ours out of it, and neither does a lock of theirs on their own lock files.
TEST_F(CliConcurrentJobsTest, AnotherUsersLocksKeepNoJobOut) {
    ASSERT_EQ(::geteuid(), 0u) << "needs root, to hold the lock as another user";
    // A shared folder the other user can reach, as /tmp is.
    for (std::filesystem::path folder = Data(); folder != folder.root_path();
         folder = folder.parent_path()) {
        if (folder.filename().string().starts_with("zelto-test-")) {
            ::chmod(folder.c_str(), 0711);
            break;
        }
    }
    ::chmod(Data().c_str(), 01777);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        CFolderLock theirs;
        const int fd = ::open(Data().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
            !theirs.Take(Data(), CFolderLock::Kind::Alone)) {
            ::_exit(3);
        }
        char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) {
            ::_exit(4);
        }
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the other user could not take its locks";
    ::close(ready[0]);

    const CliResult split = RunCli(Data(), {"split", "-q", "-y", "-b", "70000", "D.bin"});
    EXPECT_EQ(split.status, 0) << split.err;
    const CliResult verify = RunCli(Data(), {"verify", "D.zlt"});
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
}

// Runs `step` as the user nobody in a child; true when it said so.
bool AsNobody(const std::function<bool()>& step) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(::setgid(65534) == 0 && ::setuid(65534) == 0 && step() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A folder of this test that nobody can reach and write in, as /tmp is (sticky, everyone's).
void OpenToNobody(const TempDir& dir, mode_t mode) {
    ::chmod(dir.Path().c_str(), mode);
}

// The environment variables that choose where the lock files go, set for one test.
class LockPlaces {
  public:
    LockPlaces(const char* runtime, const std::string& tmp, const std::string& cache) {
        Save("XDG_RUNTIME_DIR", runtime);
        Save("TMPDIR", tmp.c_str());
        Save("XDG_CACHE_HOME", cache.c_str());
    }
    ~LockPlaces() {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

  private:
    void Save(const char* name, const char* value) {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// With no runtime folder, another user's zelto-locks-UID made first in the temporary folder
// (mode 777) dropped the hold without a word: two splits into one folder both ended with 0 and
// left a mixed set. The hold then goes to the user's cache folder, which nobody else can make,
// and when that is someone else's too the job is refused rather than run unguarded. Nothing of
// ours goes into their folder, and the lock file goes when its last holder does.
TEST_F(CliConcurrentJobsTest, AnotherUsersLockFolderNeitherDropsTheHoldNorGetsOurFiles) {
    ASSERT_EQ(::geteuid(), 0u) << "needs root, to make the folder as another user";
    TempDir top, cache;
    OpenToNobody(top, 0711);
    const std::string tmp = top / "tmp";
    ASSERT_EQ(::mkdir(tmp.c_str(), 0777), 0);
    ::chmod(tmp.c_str(), 01777);
    const std::string theirs = tmp + "/zelto-locks-" + std::to_string(::geteuid());
    ASSERT_TRUE(AsNobody(
        [&] { return ::mkdir(theirs.c_str(), 0777) == 0 && ::chmod(theirs.c_str(), 0777) == 0; }));
    {
        LockPlaces places(nullptr, tmp, cache.Path());
        CliProcess first(Data(), {"split", "-q", "-y", "-b", "100000", "D.bin"}, Traced());
        HoldOnceItHoldsTheFolder(first, "split");
        if (HasFatalFailure()) {
            return;
        }
        const auto before = Files();
        const CliResult second = RunCli(Data(), {"split", "-q", "-y", "-b", "70000", "D.bin"});
        EXPECT_EQ(second.status, 1) << second.err;
        EXPECT_NE(second.err.find(kBusy), std::string::npos) << second.err;
        EXPECT_TRUE(Files() == before);
        ReleaseHeld(first.Pid());
        EXPECT_EQ(first.Wait().status, 0);
        EXPECT_EQ(RunCli(Data(), {"verify", "D.zlt"}).status, 0);
        EXPECT_EQ(ListDir(theirs), std::vector<std::string>{});
        // A job in another folder removes the lock files no job holds: 50 restores in 50
        // folders left 50 of them.
        TempDir other;
        EXPECT_EQ(RunCli(other.Path(), {"verify", other / "none.zlt"}).status, 1);
        EXPECT_EQ(ListDir(cache / ("zelto-locks-" + std::to_string(::geteuid()))).size(), 1u);
    }
    // The cache folder someone else's as well: no safe place, so no job.
    TempDir otherCache;
    ASSERT_EQ(::chown(otherCache.Path().c_str(), 65534, 65534), 0);
    LockPlaces places(nullptr, tmp, otherCache.Path());
    const auto before = Files();
    const CliResult refused = RunCli(Data(), {"split", "-q", "-y", "-b", "70000", "D.bin"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("ロックファイル用のフォルダがほかのユーザーのものである"),
              std::string::npos)
        << refused.err;
    EXPECT_TRUE(Files() == before);
}

// A runtime folder whose zelto-locks-UID is a link (as a swap between a check by name and the
// open made it): never followed, so no lock file is made in the link's target, and the hold is
// taken in the next place. A runtime folder others can write in is not used at all.
TEST_F(CliConcurrentJobsTest, ALinkOrAnOpenRuntimeFolderIsNotUsedForTheLocks) {
    TempDir runtime, target, tmp, cache;
    ::chmod(tmp.Path().c_str(), 0700);
    const std::string name = "zelto-locks-" + std::to_string(::geteuid());
    ASSERT_EQ(::symlink(target.Path().c_str(), (runtime / name).c_str()), 0);
    for (const mode_t mode : {0700, 0777}) {
        ::chmod(runtime.Path().c_str(), mode);
        LockPlaces places(runtime.Path().c_str(), tmp.Path(), cache.Path());
        CliProcess job(Data(), {"verify", "D.zlt"}, Traced());
        HoldOnceItHoldsTheFolder(job, "verify");
        if (HasFatalFailure()) {
            return;
        }
        EXPECT_EQ(ListDir(target.Path()), std::vector<std::string>{});
        EXPECT_EQ(ListDir(tmp / name).size(), 1u);  // the lock file, in the next place
        ReleaseHeld(job.Pid());
        EXPECT_EQ(job.Wait().status, 0);
        EXPECT_EQ(ListDir(target.Path()), std::vector<std::string>{});
        EXPECT_EQ(ListDir(runtime.Path()), std::vector<std::string>{name});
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
        CliProcess first(Data(), c.first, Traced());
        HoldOnceItHoldsTheFolder(first, label);
        if (HasFatalFailure()) {
            return;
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
