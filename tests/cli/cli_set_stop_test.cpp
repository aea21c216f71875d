// Ctrl-C in each phase of verify and repair. The run is traced (ptrace) and held at a system call
// that only that phase makes on the program's main thread (a file it opens, a write, the rename),
// and the interrupt is sent there, with no timing involved: the phase's next progress takes it.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "cli_fixture.h"

namespace zelto::testing {

namespace {

// A system call to hold at: one of `numbers`, naming a file that ends in "/" + `name` (or is
// `name`), or whose name contains `name` when `part`.
struct Mark {
    std::vector<long> numbers;
    std::string name;
    bool part = false;
};

std::string TraceeString(pid_t pid, unsigned long long address) {
    std::ifstream memory("/proc/" + std::to_string(pid) + "/mem", std::ios::binary);
    memory.seekg(static_cast<std::streamoff>(address));
    std::string text;
    std::getline(memory, text, '\0');
    return text;
}

// The file a call names: its path argument (a rename's new one), or its descriptor's path.
std::string NamedFile(pid_t pid, const __ptrace_syscall_info& info) {
    switch (info.entry.nr) {
        case SYS_openat:
        case SYS_newfstatat:
        case SYS_statx:
            return TraceeString(pid, info.entry.args[1]);
        case SYS_rename:  // the name it gives
            return TraceeString(pid, info.entry.args[1]);
        case SYS_renameat:
        case SYS_renameat2:
            return TraceeString(pid, info.entry.args[3]);
        default: {
            std::error_code error;
            return std::filesystem::read_symlink(
                       "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(info.entry.args[0]),
                       error)
                .string();
        }
    }
}

bool Matches(const Mark& mark, pid_t pid, const __ptrace_syscall_info& info) {
    if (std::find(mark.numbers.begin(), mark.numbers.end(), static_cast<long>(info.entry.nr)) ==
        mark.numbers.end()) {
        return false;
    }
    const std::string file = NamedFile(pid, info);
    return mark.part ? file.find(mark.name) != std::string::npos
                     : file == mark.name || file.ends_with("/" + mark.name);
}

// Runs the traced process (stopped before its exec) through the calls `marks` in order, each
// the first of its kind after the one before, sends SIGINT at the entry of the last and lets
// the process go on untraced. Signals meanwhile are passed on.
void InterruptAt(pid_t pid, const std::vector<Mark>& marks) {
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0 || !WIFSTOPPED(status)) {
        ADD_FAILURE() << "the traced run did not stop";
        return;
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    std::size_t next = 0;
    int deliver = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, deliver);
        deliver = 0;
        if (::waitpid(pid, &status, 0) < 0 || !WIFSTOPPED(status)) {
            ADD_FAILURE() << "the run ended before mark " << next << " (" << marks[next].name
                          << ")";
            return;
        }
        const int stop = WSTOPSIG(status);
        if (stop == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            ::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
            if (info.op == PTRACE_SYSCALL_INFO_ENTRY && Matches(marks[next], pid, info) &&
                ++next == marks.size()) {
                ::kill(pid, SIGINT);
                ::ptrace(PTRACE_DETACH, pid, nullptr, 0);
                return;
            }
        } else if ((status >> 16) == 0 && stop != SIGSTOP) {
            deliver = stop;  // a signal, not a ptrace event
        }
    }
}

const std::vector<long> kOpen{SYS_openat};
const std::vector<long> kStat{SYS_newfstatat, SYS_statx};
const std::vector<long> kWrite{SYS_pwrite64, SYS_pwritev, SYS_write};
const std::vector<long> kRename{SYS_rename, SYS_renameat, SYS_renameat2};
const std::vector<long> kThread{SYS_clone3, SYS_clone};
const Mark kVolume{kOpen, "D.vol0+1.par2"};
// The thread that watches the check of the rebuilt piece, started once the piece is written.
const Mark kCheckStarts{kThread, "", true};

struct StopCase {
    std::string phase;
    std::string command;
    std::vector<Mark> marks;
    std::string stopped;  // the box after the question
    // How stdout ends: the report as far as it got before the stop (no word when a piece's
    // line may or may not have come yet).
    std::optional<std::string> printed;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.command << " in '" << c.phase << "'";
}

constexpr const char* kVerifyStopped = "確認を中止しました。\n";
constexpr const char* kRepairStopped =
    "修復を中止しました。断片はそのままで、何も書き込んでいません。\n";

// Three pieces of 4000000 bytes (several chunks each) and one recovery file, the second piece
// damaged.
class CliSetStop : public CliTest, public ::testing::WithParamInterface<StopCase> {
  protected:
    void SetUp() override {
        WriteFileBytes(Data("D"), PatternBytes(12000000, 3));
        const CliResult split = Run({"split", "-q", "-b", "4000000", "--recovery", "1", Data("D")});
        ASSERT_EQ(split.status, 0) << split.err;
        m_good = ReadFileBytes(Data("D.1"));
        std::string damaged = m_good;
        damaged.replace(100, 2, "xx");
        WriteFileBytes(Data("D.1"), damaged);
        m_before = Snapshot();
    }

    // Every file of the data folder, byte for byte.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const std::string& name : ListDir(Data())) {
            files[name] = ReadFileBytes(Data(name));
        }
        return files;
    }

    std::string m_good;
    std::map<std::string, std::string> m_before;
};

TEST_P(CliSetStop, CtrlCInThePhaseStopsItWithEveryPieceAsItWas) {
    const StopCase& c = GetParam();
    CliStart start;
    start.traced = true;
    CliProcess run(m_root.Path(), {c.command, "-y", Data("D.zlt")}, start);
    InterruptAt(run.Pid(), c.marks);
    const CliResult result = run.Wait();

    EXPECT_EQ(result.status, 1) << result.err;
    const std::string question = c.command == "verify"
                                     ? "確認を中止してもよろしいですか? [y/n] y\n"
                                     : "修復を中止してもよろしいですか? [y/n] y\n";
    EXPECT_EQ(result.err, question + c.stopped);
    // The report as far as the phase: nothing of its end, the stop came before it.
    if (c.printed) {
        EXPECT_TRUE(result.out.ends_with(*c.printed)) << result.out;
        EXPECT_EQ(result.out.empty(), c.printed->empty()) << result.out;
    }
    EXPECT_EQ(result.out.find("断片 3 個"), std::string::npos) << result.out;
    if (c.stopped == kVerifyStopped || c.stopped == kRepairStopped) {
        EXPECT_TRUE(Snapshot() == m_before);  // no hidden file, every byte as it was
        EXPECT_EQ(ListDir(Data()).size(), m_before.size());
    } else {
        // Stopped in the check after the rename: the rebuilt piece stays, and it is whole.
        EXPECT_EQ(ReadFileBytes(Data("D.1")), m_good);
        EXPECT_EQ(ListDir(Data()).size(), m_before.size());
    }
}

const std::string kPieceLines = "D.0: 正常\nD.1: 破損 (チェックサムが一致しません)\nD.2: 正常\n";
const std::string kVerdict =
    "回復用ファイルで修復できます (壊れているかない断片 1 個、必要な回復用スライス 1 "
    "個、使える回復用"
    "スライス 1 個)。\n";

INSTANTIATE_TEST_SUITE_P(
    Phases, CliSetStop,
    ::testing::Values(
        StopCase{"reading the pieces", "verify", {{kOpen, "D.1"}}, kVerifyStopped, std::nullopt},
        StopCase{"reading the recovery files", "verify", {kVolume}, kVerifyStopped, kPieceLines},
        StopCase{"checking the pieces with them",
                 "verify",
                 {kVolume, {kStat, "D.0"}},
                 kVerifyStopped,
                 kPieceLines},
        StopCase{"reading the recovery files", "repair", {kVolume}, kRepairStopped, ""},
        StopCase{"checking the pieces with them",
                 "repair",
                 {kVolume, {kOpen, "D.sha256"}},
                 kRepairStopped,
                 ""},
        StopCase{
            "rebuilding", "repair", {kVolume, {kOpen, "/.zelto-", true}}, kRepairStopped, kVerdict},
        StopCase{"checking the rebuilt piece",
                 "repair",
                 {kVolume, {kWrite, "/.zelto-", true}, kCheckStarts},
                 kRepairStopped,
                 kVerdict},
        StopCase{"checking the set after the rename",
                 "repair",
                 {kVolume, {kRename, "D.1"}},
                 "断片は修復して置き換えましたが、修復後の確認を中止しました。\n",
                 kVerdict + "D.1: 修復しました\n"}));

// With no terminal to ask and no -y, the question ends the run, as in a split; the repair's
// hidden file goes with it and every piece is as it was.
TEST_F(CliSetStop, CtrlCWithNoTerminalToAskEndsTheRepairWithNothingChanged) {
    CliStart start;
    start.traced = true;
    CliProcess run(m_root.Path(), {"repair", Data("D.zlt")}, start);
    InterruptAt(run.Pid(), {kVolume, {kOpen, "/.zelto-", true}});
    const CliResult result = run.Wait();

    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.starts_with("修復を中止してもよろしいですか? [y/n] \n")) << result.err;
    EXPECT_NE(result.err.find("--yes"), std::string::npos) << result.err;
    EXPECT_TRUE(Snapshot() == m_before);
}

}  // namespace

}  // namespace zelto::testing
