// Which files of a folder a job takes on another's word. The rule is the user's, not root's: the
// tests run as root, so the one that matters runs as a plain user in a child of its own.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/folder_trust.h"
#include "temp_dir.h"

namespace zelto::testing {
namespace {

constexpr uid_t kUser = 65534;  // nobody, who runs the job
constexpr uid_t kOwner = 4242;  // owns the sticky folder
constexpr uid_t kStranger = 4343;

// In a sticky folder a plain user takes their own files, root's (root can replace any file) and
// the folder owner's (who can too), never a stranger's; a link is taken when it and what it leads
// to are. In a folder that is not sticky, whoever put a file there could replace ours anyway.
TEST(FolderTrust, APlainUserTakesTheirOwnRootsAndTheFolderOwnersFilesInAStickyFolder) {
    ASSERT_EQ(::geteuid(), 0u) << "needs root, to make the files of several users";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    struct File {
        const char* name;
        uid_t owner;
        bool takenInSticky;
    };
    const std::vector<File> files = {
        {"mine", kUser, true},          {"roots", 0, true},
        {"owners", kOwner, true},       {"strangers", kStranger, false},
        {"link-to-roots", kUser, true}, {"link-to-strangers", kUser, false},
    };
    std::vector<int> descriptors;
    for (const bool sticky : {true, false}) {
        const std::string folder = dir / (sticky ? "shared/" : "plain/");
        ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(folder.c_str(), sticky ? 01777 : 0777), 0);
        ASSERT_EQ(::chown(folder.c_str(), kOwner, kOwner), 0);
        for (const File& file : files) {
            const std::string path = folder + file.name;
            const std::string name = file.name;
            if (name.starts_with("link-to-")) {
                ASSERT_EQ(::symlink(name.substr(8).c_str(), path.c_str()), 0);  // to "roots"...
                ASSERT_EQ(::lchown(path.c_str(), file.owner, file.owner), 0);
            } else {
                WriteFileBytes(path, "bytes");
                ASSERT_EQ(::chown(path.c_str(), file.owner, file.owner), 0);
                ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
            }
        }
    }
    // Opened here (through the links), looked at by the child: the open file's owner decides as
    // the name's does.
    for (const File& file : files) {
        descriptors.push_back(::open((dir / "shared/" + file.name).c_str(), O_RDONLY));
        ASSERT_GE(descriptors.back(), 0);
    }

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0) {
            ::_exit(255);
        }
        // Each answer that is not the one expected sets a bit.
        int wrong = 0;
        int bit = 0;
        for (const bool sticky : {true, false}) {
            const std::string folder = dir / (sticky ? "shared/" : "plain/");
            const CFolderTrust trust(folder);
            for (std::size_t i = 0; i < files.size(); ++i, ++bit) {
                const bool expected = !sticky || files[i].takenInSticky;
                if (trust.Trusted(folder + files[i].name) != expected ||
                    (sticky && trust.TrustedOpen(descriptors[i]) != expected)) {
                    wrong |= 1 << bit;
                }
            }
        }
        ::_exit(wrong);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int wrong = WEXITSTATUS(status);
    ASSERT_NE(wrong, 255) << "could not become a plain user";
    for (int bit = 0; bit < 2 * static_cast<int>(files.size()); ++bit) {
        EXPECT_EQ(wrong & (1 << bit), 0)
            << (bit < static_cast<int>(files.size()) ? "sticky folder: " : "plain folder: ")
            << files[static_cast<std::size_t>(bit) % files.size()].name;
    }
    for (const int fd : descriptors) {
        ::close(fd);
    }
}

}  // namespace
}  // namespace zelto::testing
