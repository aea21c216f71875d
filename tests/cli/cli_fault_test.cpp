// zelto-cli under system calls that fail, one chosen call at a time, and the order of its
// flushes: a job whose call fails says so (exit 1) and leaves nothing of its own, and a job that
// reports success has put every file it wrote, and their names, on disk first.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <filesystem>

#include "cli_fixture.h"
#include "traced_child.h"

namespace zelto::testing {
namespace {

using Args = std::vector<std::string>;
using Kind = TracedCall::Kind;
using Calls = std::vector<TracedCall>;

bool Flush(const TracedCall& call) {
    return (call.kind == Kind::Fsync || call.kind == Kind::Fdatasync) && call.result == 0;
}
bool WholeFlush(const TracedCall& call) {
    return call.kind == Kind::Syncfs && call.result == 0;
}
std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}
bool Creates(const TracedCall& call) {
    const std::uint64_t flags = call.number == SYS_openat ? call.args[2] : call.args[1];
    return call.kind == Kind::Open && call.result >= 0 && (flags & O_CREAT) != 0;
}

// What a power cut right after the run could still lose of what it wrote in `folder` (ending in
// '/'), as lines for the test's message: a file written and not flushed after its last write, a
// name given to a file whose bytes were not flushed first, and a new name, or a name gone, not
// followed by a flush of the folder.
std::string Unflushed(const Calls& calls, const std::string& folder) {
    const std::string dir = FolderOf(folder + "x");
    struct stat status {};
    if (::stat(dir.c_str(), &status) != 0) {
        return "no folder";
    }
    const dev_t device = status.st_dev;
    const ino_t folderInode = status.st_ino;
    // Whether calls[from, to) flush the file (or the folder) `inode`.
    auto flushed = [&](std::size_t from, std::size_t to, ino_t inode) {
        for (std::size_t i = from; i < to; ++i) {
            if (WholeFlush(calls[i]) || (Flush(calls[i]) && calls[i].SameFile(device, inode))) {
                return true;
            }
        }
        return false;
    };
    auto lastWriteBefore = [&](std::size_t to, ino_t inode) -> long {
        for (std::size_t i = to; i-- > 0;) {
            if (calls[i].kind == Kind::Write && calls[i].result > 0 &&
                calls[i].SameFile(device, inode)) {
                return static_cast<long>(i);
            }
        }
        return -1;
    };
    std::string lost;
    for (const std::string& name : ListDir(folder)) {
        if (::stat((folder + name).c_str(), &status) != 0) {
            continue;
        }
        const long write = lastWriteBefore(calls.size(), status.st_ino);
        if (write >= 0 && !flushed(write + 1, calls.size(), status.st_ino)) {
            lost += name + ": written after its last flush\n";
        }
    }
    long lastName = -1;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const TracedCall& call = calls[i];
        const bool named = (call.kind == Kind::Rename || call.kind == Kind::Link) &&
                           call.result == 0 && FolderOf(call.target) == dir;
        if (named) {
            const long write = lastWriteBefore(i, call.inode);
            if (write >= 0 && !flushed(static_cast<std::size_t>(write) + 1, i, call.inode)) {
                lost += call.target + ": named before its bytes were flushed\n";
            }
        }
        if (named || (Creates(call) && FolderOf(call.path) == dir) ||
            (call.kind == Kind::Unlink && call.result == 0 && FolderOf(call.path) == dir)) {
            lastName = static_cast<long>(i);
        }
    }
    if (lastName >= 0 &&
        !flushed(static_cast<std::size_t>(lastName) + 1, calls.size(), folderInode)) {
        const TracedCall& last = calls[static_cast<std::size_t>(lastName)];
        lost += "the folder: not flushed after " + (last.target.empty() ? last.path : last.target) +
                "\n";
    }
    return lost;
}

class CliFaultTest : public CliTest {
  protected:
    struct TracedRun {
        CliResult result;
        Calls calls;
        int injected = 0;
    };
    // Runs zelto-cli from the data folder, traced from its start to its end.
    TracedRun Traced(const Args& args, const CallFault& fault = {}) const {
        CliStart start;
        start.traced = true;
        CliProcess process(Data(), args, start);
        CallTrace trace = TraceToEnd(process.Pid(), fault);
        TracedRun run;
        run.result = process.Ended(trace.status);
        run.calls = std::move(trace.calls);
        run.injected = trace.injected;
        return run;
    }
    // The data folder's files and their bytes.
    std::vector<std::pair<std::string, std::string>> Files() const {
        std::vector<std::pair<std::string, std::string>> files;
        for (const std::string& name : ListDir(Data())) {
            files.emplace_back(name, ReadFileBytes(Data(name)));
        }
        return files;
    }
    void RemoveAllBut(const std::string& keep) const {
        for (const std::string& name : ListDir(Data())) {
            if (name != keep) {
                std::filesystem::remove(Data(name));
            }
        }
    }
};

// A fault on the calls whose kind is `kind` and whose file's name (or whose new name) ends in
// `suffix`.
CallFault FailOn(Kind kind, const std::string& suffix, int count = 1, int error = EIO) {
    CallFault fault;
    fault.matches = [kind, suffix](const TracedCall& call) {
        return call.kind == kind && (call.path.ends_with(suffix) || call.target.ends_with(suffix));
    };
    fault.count = count;
    fault.error = error;
    return fault;
}

// Each job that ends well has its files on disk first: the bytes of each before it is named and
// before the end, and the folder after its last new name. A split of few files flushes each one,
// one of many (or one with recovery files) the whole file system at the end.
TEST_F(CliFaultTest, EveryFileAJobWritesIsOnDiskBeforeItEndsAndBeforeItIsNamed) {
    const std::string input = PatternBytes(250000);
    const struct Case {
        const char* label;
        Args setUp;  // run untraced first
        Args job;
        bool keepInput = false;  // the restore replaces it
        bool damage = false;     // a piece damaged after the set up, for a repair
    } cases[] = {
        {"split of few files", {}, {"split", "-q", "-b", "100000", "D.bin"}},
        {"split of many pieces", {}, {"split", "-q", "-b", "20000", "D.bin"}},
        {"split with recovery files",
         {},
         {"split", "-q", "-b", "100000", "--recovery", "2", "D.bin"}},
        {"restore", {"split", "-q", "-b", "100000", "D.bin"}, {"restore", "-q", "-y", "D.zlt"}},
        {"restore from the first piece",
         {"split", "-q", "-b", "100000", "D.bin"},
         {"restore", "-q", "-y", "D.0"}},
        {"restore over the old file",
         {"split", "-q", "-b", "100000", "D.bin"},
         {"restore", "-q", "-y", "D.zlt"},
         true},
        {"repair",
         {"split", "-q", "-b", "100000", "--recovery", "1", "D.bin"},
         {"repair", "D.zlt"},
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RemoveAllBut("");
        WriteFileBytes(Data("D.bin"), input);
        if (!c.setUp.empty()) {
            ASSERT_EQ(RunCli(Data(), c.setUp).status, 0);
            if (!c.keepInput) {
                std::filesystem::remove(Data("D.bin"));
            }
            if (c.damage) {
                WriteFileBytes(Data("D.1"), PatternBytes(100000, 9));
            }
        }
        const TracedRun run = Traced(c.job);
        ASSERT_EQ(run.result.status, 0) << run.result.err;
        EXPECT_EQ(ReadFileBytes(Data("D.bin")), input);
        EXPECT_EQ(Unflushed(run.calls, Data()), "");
        // A job that reports on its standard output (a repair's lines) does so only after them.
        const auto report =
            std::find_if(run.calls.rbegin(), run.calls.rend(), [](const auto& call) {
                return call.kind == Kind::Write &&
                       call.path.find("/.cli-out.") != std::string::npos;
            });
        if (report != run.calls.rend()) {
            EXPECT_EQ(Unflushed(Calls(run.calls.begin(), report.base()), Data()), "")
                << "before the report";
        }
    }
}

// A flush that fails is a write error like any other: the job fails (exit 1) and says which
// file. A restore or a repair then leaves the folder as it found it, but for a folder that cannot
// be flushed once the new file has its name (it stays, and may not last); a split keeps what it
// wrote, as a split that ends early does.
TEST_F(CliFaultTest, AFailedFlushFailsTheJob) {
    const std::string input = PatternBytes(250000);
    const Args split = {"split", "-q", "-b", "100000", "--recovery", "1", "D.bin"};
    const Args restore = {"restore", "-q", "-y", "D.zlt"};
    const struct Case {
        const char* label;
        Args setUp;  // run untraced first; then D.bin is replaced, and for a repair D.1 damaged
        Args job;
        CallFault fault;
        const char* named;  // the file the failure names
        bool unchanged;     // the folder as it was before the job
    } cases[] = {
        {"a piece's fdatasync",
         {},
         {"split", "-q", "-b", "100000", "D.bin"},
         FailOn(Kind::Fdatasync, "/D.1"),
         "D.1",
         false},
        {"the list's fdatasync",
         {},
         {"split", "-q", "-b", "100000", "D.bin"},
         FailOn(Kind::Fdatasync, "/D.zlt"),
         "D.zlt",
         false},
        {"the syncfs of many pieces",
         {},
         {"split", "-q", "-b", "20000", "D.bin"},
         FailOn(Kind::Syncfs, "/data"),
         ".",
         false},
        {"the syncfs of a split with recovery files",
         {},
         split,
         FailOn(Kind::Syncfs, "/data"),
         ".",
         false},
        {"the split's folder", {}, split, FailOn(Kind::Fsync, "/data"), ".", false},
        {"the restored file's fsync", split, restore, FailOn(Kind::Fsync, "(deleted)"), "D.bin",
         true},
        {"the restore's folder", split, restore, FailOn(Kind::Fsync, "/data"), ".", false},
        // Its first flush only: a second flush of the same descriptor no longer sees the error.
        {"the rebuilt piece's fsync",
         split,
         {"repair", "D.zlt"},
         FailOn(Kind::Fsync, ".part"),
         "D.1",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RemoveAllBut("");
        WriteFileBytes(Data("D.bin"), input);
        if (!c.setUp.empty()) {
            ASSERT_EQ(RunCli(Data(), c.setUp).status, 0);
            WriteFileBytes(Data("D.bin"), "the old file");
            if (c.job[0] == "repair") {
                WriteFileBytes(Data("D.1"), PatternBytes(100000, 9));
            }
        }
        const auto before = Files();
        const TracedRun run = Traced(c.job, c.fault);
        ASSERT_GE(run.injected, 1);
        EXPECT_EQ(run.result.status, 1) << run.result.out << run.result.err;
        EXPECT_NE(run.result.err.find(std::string(c.named) + "'"), std::string::npos)
            << run.result.err;
        if (c.unchanged) {
            EXPECT_TRUE(Files() == before) << ::testing::PrintToString(ListDir(Data()));
        }
    }
}

// A recovery file whose close fails (the last write error of a file system that writes late) is
// a failed split: exit 1, the file named, and no recovery file left, the whole ones included, for
// a set must not look as if it had some. The pieces stay, as after any split that ends early.
TEST_F(CliFaultTest, ARecoveryFileThatCannotBeClosedFailsTheSplitAndLeavesNoneOfThem) {
    const std::string input = PatternBytes(250000);
    for (const char* name : {"D.vol0+1.par2", "D.vol1+1.par2", "D.par2"}) {
        SCOPED_TRACE(name);
        RemoveAllBut("");
        WriteFileBytes(Data("D.bin"), input);
        const TracedRun run = Traced({"split", "-q", "-b", "100000", "--recovery", "2", "D.bin"},
                                     FailOn(Kind::Close, std::string("/") + name));
        ASSERT_EQ(run.injected, 1);
        EXPECT_EQ(run.result.status, 1) << run.result.err;
        EXPECT_NE(run.result.err.find(std::string(name) + "'"), std::string::npos)
            << run.result.err;
        for (const std::string& file : ListDir(Data())) {
            EXPECT_FALSE(file.ends_with(".par2")) << file;
        }
    }
}

// The restore's file is unnamed until it is complete, where the file system allows it; whether it
// does is found by naming a probe once and removing the name at once. When that name cannot be
// removed (the first try and the one after it fail), the restore fails and says which name stays,
// instead of leaving it behind a success; a first try that fails alone is taken back by the second.
TEST_F(CliFaultTest, AProbeNameThatCannotBeRemovedFailsTheRestore) {
    const std::string input = PatternBytes(250000);
    WriteFileBytes(Data("D.bin"), input);
    ASSERT_EQ(Run({"split", "-q", "-b", "100000", Data("D.bin")}).status, 0);
    for (const int failures : {1, 2}) {
        SCOPED_TRACE(failures);
        std::filesystem::remove(Data("D.bin"));
        const TracedRun run =
            Traced({"restore", "-q", "-y", "D.zlt"}, FailOn(Kind::Unlink, ".part", failures));
        ASSERT_EQ(run.injected, failures);
        const std::vector<std::string> names = ListDir(Data());
        const auto probe = std::find_if(names.begin(), names.end(), [](const std::string& n) {
            return n.starts_with(".zelto-") && n.ends_with(".part");
        });
        if (failures == 1) {
            EXPECT_EQ(run.result.status, 0) << run.result.err;
            EXPECT_EQ(ReadFileBytes(Data("D.bin")), input);
            EXPECT_EQ(probe, names.end());
            EXPECT_EQ(Unflushed(run.calls, Data()), "");
        } else {
            EXPECT_EQ(run.result.status, 1) << run.result.err;
            EXPECT_FALSE(FileExists(Data("D.bin")));
            ASSERT_NE(probe, names.end());
            EXPECT_NE(run.result.err.find(*probe + "'"), std::string::npos) << run.result.err;
            std::filesystem::remove(Data(*probe));
        }
    }
}

// A read error in a check file, at its first read or at the read that would find its end, stops
// the restore and the check of the set: the file is never taken as ending there. (The readers of
// a list's checksum file read the size the file had at its open and make no read at the end;
// those for a first piece read to the end.)
TEST_F(CliFaultTest, AReadErrorInACheckFileIsNeverTakenForItsEnd) {
    const std::string input = PatternBytes(250000);
    WriteFileBytes(Data("D.bin"), input);
    ASSERT_EQ(Run({"split", "-q", "-b", "100000", Data("D.bin")}).status, 0);
    std::filesystem::remove(Data("D.bin"));
    // Another tool's set: E.iso.001 and E.iso.002 with an md5sum line for the whole file.
    WriteFileBytes(Data("E.iso.001"), input.substr(0, 200000));
    WriteFileBytes(Data("E.iso.002"), input.substr(200000));
    const std::string md5 =
        "cd '" + Data() + "' && cat E.iso.001 E.iso.002 | md5sum | sed 's/-$/E.iso/' > E.iso.md5";
    ASSERT_EQ(std::system(md5.c_str()), 0);
    auto failRead = [](const std::string& checkFile, bool atEnd) {
        CallFault fault;
        fault.afterCall = true;
        fault.matches = [checkFile, atEnd](const TracedCall& call) {
            return call.kind == Kind::Read && call.path.ends_with("/" + checkFile) &&
                   (call.result == 0) == atEnd;
        };
        return fault;
    };
    const struct Case {
        Args job;
        const char* checkFile;
        const char* restored;
    } cases[] = {
        {{"restore", "-q", "-y", "D.zlt"}, "D.sha256", "D.bin"},
        {{"restore", "-q", "-y", "D.0"}, "D.sha256", "D.bin"},
        {{"verify", "D.zlt"}, "D.sha256", "D.bin"},
        {{"verify", "D.0"}, "D.sha256", "D.bin"},
        {{"restore", "-q", "-y", "E.iso.001"}, "E.iso.md5", "E.iso"},
        {{"verify", "E.iso.001"}, "E.iso.md5", "E.iso"},
    };
    for (const Case& c : cases) {
        for (const bool atEnd : {false, true}) {
            SCOPED_TRACE(c.job[0] + " " + c.job.back() + (atEnd ? ", at the end" : ", first read"));
            const TracedRun run = Traced(c.job, failRead(c.checkFile, atEnd));
            if (run.injected == 0) {
                EXPECT_TRUE(atEnd);
                EXPECT_EQ(run.result.status, 0) << run.result.err;
            } else {
                EXPECT_EQ(run.result.status, 1) << run.result.out << run.result.err;
                EXPECT_NE(run.result.err.find(c.checkFile + std::string("'")), std::string::npos)
                    << run.result.err;
                EXPECT_FALSE(FileExists(Data(c.restored)));
            }
            std::filesystem::remove(Data(c.restored));
        }
    }
}

}  // namespace
}  // namespace zelto::testing
