// Ctrl-C during a split. The run is traced (ptrace), so the interrupts land at known points
// inside the copy of the second piece: at the entry of its first or second write (or kernel
// copy), with no
// timing involved.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "cli_fixture.h"

namespace zelto::testing {

namespace {

std::string DescriptorPath(pid_t pid, unsigned long long fd) {
    std::error_code error;
    return std::filesystem::read_symlink(
               "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error)
        .string();
}

// The descriptor a call writes into when it is one of the calls a copy writes with (write,
// pwrite, copy_file_range, the clone ioctl), or -1.
long long WrittenDescriptor(const __ptrace_syscall_info& info) {
    switch (info.entry.nr) {
        case SYS_write:
        case SYS_pwrite64:
        case SYS_ioctl:
            return static_cast<long long>(info.entry.args[0]);
        case SYS_copy_file_range:
            return static_cast<long long>(info.entry.args[2]);
        default:
            return -1;
    }
}

// Runs the traced process up to the entry of its `count`-th write into `path`, calling
// `atWrite(k)` at the entry of each of them (k from 1), then lets it go untraced. Signals sent
// meanwhile are passed on as they come.
void DriveWrites(pid_t pid, const std::string& path, int count,
                 const std::function<void(int)>& atWrite) {
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0 || !WIFSTOPPED(status)) {  // stopped before exec
        ADD_FAILURE() << "the traced run did not stop";
        return;
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    int seen = 0;
    int deliver = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, deliver);
        deliver = 0;
        if (::waitpid(pid, &status, 0) < 0 || !WIFSTOPPED(status)) {
            ADD_FAILURE() << "the run ended before write " << count << " into " << path;
            return;
        }
        const int stop = WSTOPSIG(status);
        if (stop == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            ::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
            if (info.op == PTRACE_SYSCALL_INFO_ENTRY && WrittenDescriptor(info) >= 0 &&
                DescriptorPath(pid, static_cast<unsigned long long>(WrittenDescriptor(info))) ==
                    path) {
                atWrite(++seen);
                if (seen == count) {
                    ::ptrace(PTRACE_DETACH, pid, nullptr, 0);
                    return;
                }
            }
        } else if ((status >> 16) == 0 && stop != SIGSTOP) {
            deliver = stop;  // a signal, not a ptrace event
        }
    }
}

constexpr std::size_t kPiece = 1457664;  // copied in several writes

class CliInterrupt : public CliTest {
  protected:
    // Splits a three-piece input into out/, sending one SIGINT at the entry of each of the
    // first `interrupts` writes into the second piece, and returns the finished run.
    CliResult SplitWithInterrupts(int interrupts, std::vector<std::string> options) {
        WriteFileBytes(Data("REPORT.DOC"), PatternBytes(3 * kPiece - 10));
        std::filesystem::create_directory(Data("out"));
        const std::string held = (std::filesystem::canonical(Data("out")) / "REPORT.1").string();

        std::vector<std::string> args{"split", "-d", Data("out")};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(Data("REPORT.DOC"));
        CliStart start;
        start.traced = true;
        CliProcess run(m_root.Path(), args, start);
        DriveWrites(run.Pid(), held, interrupts, [&](int) { ::kill(run.Pid(), SIGINT); });
        return run.Wait();
    }

    long long HeldPieceSize() const { return Sizes({"out/REPORT.1"})[0]; }
};

TEST_F(CliInterrupt, CtrlCIsSeenAfterThePieceAndYesStops) {
    CliResult result = SplitWithInterrupts(1, {"-y"});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "分割を中止してもよろしいですか? [y/n] y\nファイルの分割に失敗しました。\n");
    EXPECT_EQ(HeldPieceSize(), static_cast<long long>(kPiece));  // the piece under way was finished
    EXPECT_EQ(ListDir(Data("out")),
              (std::vector<std::string>{"REPORT.0", "REPORT.1", "REPORT.zelto-unfinished"}));
}

TEST_F(CliInterrupt, CtrlCWithNoTerminalToAskEndsTheRun) {
    CliResult result = SplitWithInterrupts(1, {});

    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.starts_with("分割を中止してもよろしいですか? [y/n] \n")) << result.err;
    EXPECT_NE(result.err.find("--yes"), std::string::npos) << result.err;
    EXPECT_EQ(ListDir(Data("out")),
              (std::vector<std::string>{"REPORT.0", "REPORT.1", "REPORT.zelto-unfinished"}));
}

TEST_F(CliInterrupt, SecondCtrlCWhileTheFirstIsPendingStopsAtOnce) {
    CliResult result = SplitWithInterrupts(2, {"-y"});

    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("中断しました。"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("分割を中止してもよろしいですか?"), std::string::npos) << result.err;
    EXPECT_LT(HeldPieceSize(), static_cast<long long>(kPiece));
    // Nothing written is deleted.
    EXPECT_EQ(ListDir(Data("out")),
              (std::vector<std::string>{"REPORT.0", "REPORT.1", "REPORT.zelto-unfinished"}));
    EXPECT_EQ(Sizes({"out/REPORT.0"}), std::vector<long long>{static_cast<long long>(kPiece)});
}

}  // namespace

}  // namespace zelto::testing
