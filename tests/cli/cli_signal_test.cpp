// Ctrl-C during a split. The second piece is a FIFO, so the run is held while that piece is
// written and the interrupt lands at a known point, with no timing involved.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "cli_fixture.h"

namespace zelto::testing {

namespace {

// Waits until the process has taken `signal`: two SIGINTs sent at once would merge into one.
void WaitUntilTaken(pid_t pid, int signal) {
    const std::uint64_t bit = std::uint64_t{1} << (signal - 1);
    for (int tries = 0; tries < 60000; ++tries) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::uint64_t pending = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
                pending |= std::stoull(line.substr(7), nullptr, 16);
            }
        }
        if ((pending & bit) == 0) {
            return;
        }
        ::usleep(1000);
    }
}

constexpr std::size_t kPiece = 1457664;
constexpr int kHeldPieceTimeoutMs = 60000;  // only a safety net against a hung run

class CliInterrupt : public CliTest {
  protected:
    // Splits a three-piece input into out/, sending `interrupts` SIGINTs while the second
    // piece is being written, and returns the finished run.
    CliResult SplitWithInterrupts(int interrupts, std::vector<std::string> options) {
        WriteFileBytes(Data("REPORT.DOC"), PatternBytes(3 * kPiece - 10));
        std::filesystem::create_directory(Data("out"));
        const std::string held = Data("out/REPORT.1");
        EXPECT_EQ(::mkfifo(held.c_str(), 0600), 0);
        // Opened before the run, so that the run's open of the piece does not wait for us.
        int reader = ::open(held.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(reader, 0);

        std::vector<std::string> args{"split", "-d", Data("out")};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(Data("REPORT.DOC"));
        CliProcess run(m_root.Path(), args);

        // Bytes in the FIFO: the first piece is done and the second is being copied.
        pollfd ready{reader, POLLIN, 0};
        EXPECT_EQ(::poll(&ready, 1, kHeldPieceTimeoutMs), 1);
        for (int k = 0; k < interrupts; ++k) {
            ::kill(run.Pid(), SIGINT);
            WaitUntilTaken(run.Pid(), SIGINT);
        }
        ::fcntl(reader, F_SETFL, 0);
        char buffer[65536];
        std::size_t drained = 0;
        for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) != 0;) {
            if (got > 0) {
                drained += static_cast<std::size_t>(got);
            } else if (errno != EINTR) {
                break;
            }
        }
        ::close(reader);
        m_drained = drained;
        return run.Wait();
    }

    std::size_t m_drained = 0;
};

TEST_F(CliInterrupt, CtrlCIsSeenAfterThePieceAndYesStops) {
    CliResult result = SplitWithInterrupts(1, {"-y"});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "分割を中止してもよろしいですか? [y/n] y\nファイルの分割に失敗しました。\n");
    EXPECT_EQ(m_drained, kPiece);  // the piece under way was finished
    EXPECT_EQ(ListDir(Data("out")), (std::vector<std::string>{"REPORT.0", "REPORT.1"}));
}

TEST_F(CliInterrupt, CtrlCWithNoTerminalToAskEndsTheRun) {
    CliResult result = SplitWithInterrupts(1, {});

    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.starts_with("分割を中止してもよろしいですか? [y/n] \n")) << result.err;
    EXPECT_NE(result.err.find("--yes"), std::string::npos) << result.err;
    EXPECT_EQ(ListDir(Data("out")), (std::vector<std::string>{"REPORT.0", "REPORT.1"}));
}

TEST_F(CliInterrupt, SecondCtrlCWhileTheFirstIsPendingStopsAtOnce) {
    CliResult result = SplitWithInterrupts(2, {"-y"});

    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("中断しました。"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("分割を中止してもよろしいですか?"), std::string::npos) << result.err;
    EXPECT_LT(m_drained, kPiece);
    // Nothing written is deleted.
    EXPECT_EQ(ListDir(Data("out")), (std::vector<std::string>{"REPORT.0", "REPORT.1"}));
    EXPECT_EQ(Sizes({"out/REPORT.0"}), std::vector<long long>{static_cast<long long>(kPiece)});
}

}  // namespace

}  // namespace zelto::testing
