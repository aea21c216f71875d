// The store file on the file system: links, files that are no regular file, and saves that
// are killed midway.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "settings/option_store.h"
#include "temp_dir.h"
#include "traced_child.h"

namespace zelto {
namespace {

using testing::ListDir;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

const RegValues kOne = {{"CutSize", RegValue::Number(1)}};

bool IsLink(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// A store kept elsewhere and linked stays linked: the save replaces the file the links lead
// to, in that file's own folder, and leaves nothing beside the link.
TEST(StoreFileTest, SavesThroughLinksToTheFileTheyName) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link, target
        std::string file;                                        // where the store ends up
        bool fileExists;
    } cases[] = {
        {"relative link", {{"cfg/Zelto.reg", "../dots/Zelto.reg"}}, "dots/Zelto.reg", true},
        {"absolute link", {{"cfg/Zelto.reg", "@dots/Zelto.reg"}}, "dots/Zelto.reg", true},
        {"link to a link",
         {{"cfg/Zelto.reg", "Zelto.link"}, {"cfg/Zelto.link", "../dots/Zelto.reg"}},
         "dots/Zelto.reg",
         true},
        {"link to nothing yet",
         {{"cfg/Zelto.reg", "../dots/new/Zelto.reg"}},
         "dots/new/Zelto.reg",
         false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ::mkdir((dir / "cfg").c_str(), 0700);
        ::mkdir((dir / "dots").c_str(), 0700);
        for (const auto& [link, target] : c.links) {
            const std::string to = target.front() == '@' ? dir / target.substr(1) : target;
            ASSERT_EQ(::symlink(to.c_str(), (dir / link).c_str()), 0) << c.what;
        }
        if (c.fileExists) {
            WriteFileBytes(dir / c.file, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Keep]\n\"K\"=\"k\"\n");
        }
        const OptionStore store(dir / "cfg/Zelto.reg");
        ASSERT_TRUE(store.WriteKey(kCutKey, kOne)) << c.what;

        for (const auto& entry : c.links) {
            EXPECT_TRUE(IsLink(dir / entry.first)) << c.what;
        }
        EXPECT_EQ(store.ReadKey(kCutKey)->ReadNumber("CutSize"), 1) << c.what;
        EXPECT_EQ(OptionStore(dir / c.file).ReadKey(kCutKey)->ReadNumber("CutSize"), 1) << c.what;
        if (c.fileExists) {
            EXPECT_TRUE(store.ReadKey("Keep")) << c.what;
        }
        const std::string name = c.file.substr(c.file.rfind('/') + 1);
        const std::string folder = c.file.substr(0, c.file.rfind('/') + 1);
        EXPECT_EQ(ListDir(dir / folder), (std::vector<std::string>{name, name + ".lock"}))
            << c.what;
    }

    TempDir dir;
    ASSERT_EQ(::symlink("b", (dir / "a").c_str()), 0);
    ASSERT_EQ(::symlink("a", (dir / "b").c_str()), 0);
    EXPECT_FALSE(OptionStore(dir / "a").WriteKey(kCutKey, kOne)) << "a loop of links";
}

// A store that is there but is no regular file it can read is never replaced, and reading it
// neither blocks nor runs on for ever; a save refused so makes no lock file.
TEST(StoreFileTest, StoreThatIsNoRegularFileIsUnreadable) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir / "device").c_str()), 0);
    for (const char* name : {"folder", "fifo", "device"}) {
        const OptionStore store(dir / name);
        StoreState state = StoreState::Read;
        EXPECT_FALSE(store.ReadKey(kCutKey, &state)) << name;
        EXPECT_EQ(state, StoreState::Unreadable) << name;
        EXPECT_FALSE(store.WriteKey(kCutKey, kOne)) << name;
    }
    // A refused save leaves no lock file beside them (nor in /dev).
    EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"device", "fifo", "folder"}));
    struct stat status {};
    ASSERT_EQ(::stat("/dev/zero", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));

    StoreState state = StoreState::Read;
    EXPECT_FALSE(OptionStore(dir / "missing").ReadKey(kCutKey, &state));
    EXPECT_EQ(state, StoreState::Missing);
}

// A temporary file that a killed save left behind is removed by the next save.
TEST(StoreFileTest, SaveRemovesALeftTemporaryFile) {
    TempDir dir;
    WriteFileBytes(dir / "Zelto.reg.tmp", std::string(1 << 20, 'x'));
    ASSERT_TRUE(OptionStore(dir / "Zelto.reg").WriteKey(kCutKey, kOne));
    EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"Zelto.reg", "Zelto.reg.lock"}));
}

// The calls a save makes on files and folders: what the heap asks of the system varies with
// the state the child inherits, so memory calls are not counted.
long RunToFileCall(testing::TracedChild& child) {
    for (;;) {
        const long call = child.RunToNextCall();
        if (call != SYS_brk && call != SYS_mmap && call != SYS_munmap && call != SYS_mremap &&
            call != SYS_mprotect && call != SYS_madvise) {
            return call;
        }
    }
}

// A save killed at each of its calls on files in turn: the store always reads as the old or
// the new file, and once the next save has run nothing else is left in the folder.
TEST(StoreFileTest, KilledSavesLeaveNothingBehind) {
    TempDir dir;
    const OptionStore store(dir / "Zelto.reg");
    RegValues big;
    for (int i = 0; i < 256; ++i) {
        big.emplace_back("Filler" + std::to_string(i), RegValue::Text(std::string(1000, 'f')));
    }
    ASSERT_TRUE(store.WriteKey(kPasteKey, big));
    ASSERT_TRUE(store.WriteKey(kCutKey, kOne));

    int killed = 0;
    for (int step = 1;; ++step) {
        testing::TracedChild child([&store, step] {
            return store.WriteKey(kCutKey, {{"CutSize", RegValue::Number(step + 1)}}) ? 0 : 1;
        });
        int k = 0;
        while (k < step && RunToFileCall(child) >= 0) {
            ++k;
        }
        if (k < step) {
            break;  // the save ran to its end: every call has been tried
        }
        child.Kill();
        ++killed;
        const std::optional<OptionKey> key = store.ReadKey(kPasteKey);
        ASSERT_TRUE(key && key->Values().size() == big.size()) << "killed at call " << step;
        ASSERT_TRUE(store.ReadKey(kCutKey)->ReadNumber("CutSize")) << "killed at call " << step;
    }
    EXPECT_GT(killed, 5);
    ASSERT_TRUE(store.WriteKey(kCutKey, kOne));
    EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"Zelto.reg", "Zelto.reg.lock"}));
}

}  // namespace
}  // namespace zelto
