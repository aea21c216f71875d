// Questions answered on a real terminal: zelto-cli runs on a pseudo-terminal and the test types
// the answers.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "cli_fixture.h"
#include "platform/ending_signals.h"

namespace zelto::testing {

namespace {

struct TerminalRun {
    int status = -1;
    std::string screen;  // everything the program wrote to the terminal
};

// Starts zelto-cli in `workDir` with stdin, stdout and stderr on a pseudo-terminal whose other
// end is `master`, and options of its own under `workDir`; the child's pid, or -1. `inChild`
// runs in the child just before the program starts.
pid_t StartOnTerminal(const std::string& workDir, const std::vector<std::string>& args, int& master,
                      const std::function<void()>& inChild = {}) {
    std::vector<char*> argv{const_cast<char*>(CliPath().c_str())};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const std::string config = workDir + ".config";

    pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("HOME", workDir.c_str(), 1);
        ::setenv("LANGUAGE", "ja", 1);
        if (inChild) {
            inChild();
        }
        if (::chdir(workDir.c_str()) == 0) {
            ::execv(argv[0], argv.data());
        }
        ::_exit(127);
    }
    return pid;
}

// Runs zelto-cli on a pseudo-terminal, with `typed` already waiting as keyboard input, followed
// by Ctrl-D, so that a run wanting more answers ends instead of waiting.
TerminalRun RunOnTerminal(const std::string& workDir, const std::vector<std::string>& args,
                          const std::string& typed) {
    int master = -1;
    const pid_t pid = StartOnTerminal(workDir, args, master);
    TerminalRun run;
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed";
        return run;
    }
    const std::string keys = typed + "\x04";
    EXPECT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got > 0) {
            run.screen.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;  // EIO: the program has closed the terminal
        }
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ExpectNoSanitizerReport(run.status, run.screen);
    return run;
}

struct AnswerCase {
    std::string typed;
    int status;
    std::vector<std::string> shown;  // texts that appear on the terminal, in this order
    std::vector<std::string> files;  // the data folder afterwards
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << "typed '" << c.typed << "'";
}

class TerminalAnswers : public CliTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(TerminalAnswers, AnswersTypedOnTheTerminalSteerTheRun) {
    WriteFileBytes(Data("REPORT.DOC"), PatternBytes(1500));

    TerminalRun run = RunOnTerminal(
        m_root.Path(), {"split", "--confirm", "-b", "1K", Data("REPORT.DOC")}, GetParam().typed);

    EXPECT_EQ(run.status, GetParam().status) << run.screen;
    std::size_t at = 0;
    for (const std::string& text : GetParam().shown) {
        at = run.screen.find(text, at);
        EXPECT_NE(at, std::string::npos) << "'" << text << "' missing or out of order in\n"
                                         << run.screen;
        if (at == std::string::npos) {
            break;
        }
    }
    EXPECT_EQ(ListDir(Data()), GetParam().files);
}

const std::vector<std::string> kAllFiles{"REPORT.0",  "REPORT.1",      "REPORT.DOC", "REPORT.bat",
                                         "REPORT.sh", "REPORT.sha256", "REPORT.zlt"};

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalAnswers,
    ::testing::Values(
        // Every accepted form of Yes; an unclear reply is asked again.
        AnswerCase{"はい\nYES\nmaybe\n y \nY\nyes\n",
                   0,
                   {"分割を始めます。 [y/n] ", "REPORT.0を作成します。 [y/n] ",
                    "REPORT.1を作成します。 [y/n] ", "y (はい) か n (いいえ) で答えてください。",
                    "REPORT.1を作成します。 [y/n] ", "復元用Batファイルを作成します [y/n] ",
                    "復元用Zltファイルを作成します [y/n] "},
                   kAllFiles},
        // No, then Yes to stopping: nothing is written.
        AnswerCase{"いいえ\nはい\n",
                   1,
                   {"分割を始めます。 [y/n] ", "分割を中止してもよろしいですか? [y/n] ",
                    "ファイルの分割に失敗しました。"},
                   {"REPORT.DOC"}},
        // No, then No to stopping: the run goes on.
        AnswerCase{"n\nno\ny\ny\ny\ny\n", 0, {"分割を中止してもよろしいですか? [y/n] "}, kAllFiles},
        // The input ends (Ctrl-D) before the second answer: the run ends without guessing.
        AnswerCase{"y\n",
                   1,
                   {"REPORT.0を作成します。 [y/n] ",
                    "zelto-cli: 質問への答えがないまま入力が終わりました"},
                   {"REPORT.DOC"}}));

TEST_F(CliTest, ARestoreEndedWhileAskingLeavesTheFolderAsItWas) {
    WriteFileBytes(Data("REPORT.DOC"), PatternBytes(3000));
    std::filesystem::create_directory(Data("out"));
    ASSERT_EQ(Run({"split", "-q", "-b", "1K", "-d", Data("out"), Data("REPORT.DOC")}).status, 0);
    WriteFileBytes(Data("out/REPORT.DOC"), "the old one");
    const std::vector<std::string> before = ListDir(Data("out"));

    // Yes to the start and to the first piece, then the input ends: the run stops there, with
    // the first piece already copied into the file being built.
    TerminalRun run = RunOnTerminal(m_root.Path(), {"restore", "--confirm", Data("out/REPORT.zlt")},
                                    "y\ny\ny\ny\n");

    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.screen.find("zelto-cli: 質問への答えがないまま入力が終わりました"),
              std::string::npos)
        << run.screen;
    EXPECT_EQ(ListDir(Data("out")), before);
    EXPECT_EQ(ReadFileBytes(Data("out/REPORT.DOC")), "the old one");
}

// A restore on a terminal, held at its second "read the list" question with the first piece
// already copied into the file being built, then sent `signals` in turn: how it ended and the
// screen. With `interruptIgnored` it starts with SIGINT ignored, as a background job of sh does.
struct SignalledRun {
    int status = -1;  // the signal that ended it, or 1000 + the exit status
    std::string screen;
};

SignalledRun RestoreSignalledWhileAsking(const std::string& workDir, const std::string& list,
                                         const std::vector<int>& signals,
                                         bool interruptIgnored = false) {
    int master = -1;
    const pid_t pid =
        StartOnTerminal(workDir, {"restore", "--confirm", list}, master, [interruptIgnored] {
            // The sanitizers' own handlers for the fault signals would report a SIGSEGV sent by
            // kill as a crash; here the program's handling of it is under test.
            if (const char* options = std::getenv("ASAN_OPTIONS")) {
                const std::string more =
                    std::string(options) + ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
                ::setenv("ASAN_OPTIONS", more.c_str(), 1);
            }
            if (interruptIgnored) {
                ::signal(SIGINT, SIG_IGN);
            }
        });
    SignalledRun run;
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed";
        return run;
    }
    const std::string keys = "y\ny\ny\n";  // start, read the list, the first piece
    EXPECT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    const std::string held = "Zltファイルを読み込みます [y/n] ";
    char buffer[4096];
    for (;;) {
        std::size_t first = run.screen.find(held);
        if (first != std::string::npos && run.screen.find(held, first + 1) != std::string::npos) {
            break;
        }
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 60000) != 1) {
            ADD_FAILURE() << "the second question never came:\n" << run.screen;
            break;
        }
        ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        run.screen.append(buffer, static_cast<std::size_t>(got));
    }
    for (int signal : signals) {
        ::kill(pid, signal);
    }
    for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;) {
        run.screen.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
    ExpectNoSanitizerReport(WIFEXITED(status) ? WEXITSTATUS(status) : -1, run.screen);
    return run;
}

// Every signal that ends the program: the unfinished file goes first, and the signal ends the
// program as it would have. A SIGINT that whoever started the program ignored stays ignored.
TEST_F(CliTest, ARestoreEndedBySignalLeavesTheFolderAsItWas) {
    WriteFileBytes(Data("REPORT.DOC"), PatternBytes(3000));
    std::filesystem::create_directory(Data("out"));
    ASSERT_EQ(Run({"split", "-q", "-b", "1K", "-d", Data("out"), Data("REPORT.DOC")}).status, 0);
    WriteFileBytes(Data("out/REPORT.DOC"), "the old one");
    const std::vector<std::string> before = ListDir(Data("out"));
    struct Case {
        std::vector<int> signals;
        int status;
        bool interruptIgnored = false;
    };
    std::vector<Case> cases;
    for (int signal : EndingSignals()) {
        cases.push_back({{signal}, signal});  // the default ending, after the file is removed
    }
    for (Case& c : cases) {
        if (c.signals[0] == SIGINT) {
            c.status = 1001;  // Ctrl-C while a question waits: ends at once, status 1
        } else if (c.signals[0] == SIGPIPE) {
            // Ignored, so that a closed terminal never ends a job midway: the run goes on.
            c.signals.push_back(SIGTERM);
            c.status = SIGTERM;
        }
    }
    cases.push_back({{SIGINT, SIGTERM}, SIGTERM, true});  // the SIGINT changes nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signals[0])) +
                     (c.interruptIgnored ? ", SIGINT ignored" : ""));
        SignalledRun run = RestoreSignalledWhileAsking(m_root.Path(), Data("out/REPORT.zlt"),
                                                       c.signals, c.interruptIgnored);
        EXPECT_EQ(run.status, c.status) << run.screen;
        EXPECT_EQ(ListDir(Data("out")), before);
        EXPECT_EQ(ReadFileBytes(Data("out/REPORT.DOC")), "the old one");
    }
}

// verify and repair on a terminal: the bar on stderr (each phase's label is shown when the bar is
// next drawn, a few times a second), wiped before every line of the report so that no line
// starts inside it; -q draws none.
TEST_F(CliTest, VerifyAndRepairDrawABarOnTheTerminalUnlessQuiet) {
    WriteFileBytes(Data("D"), PatternBytes(3000000, 4));
    ASSERT_EQ(Run({"split", "-q", "-b", "1000000", "--recovery", "1", Data("D")}).status, 0);
    for (const char* command : {"verify", "repair"}) {
        SCOPED_TRACE(command);
        WriteFileBytes(Data("D.1"), std::string(1000000, 'x'));
        const TerminalRun run = RunOnTerminal(m_root.Path(), {command, Data("D.zlt")}, "");
        EXPECT_EQ(run.status, std::string(command) == "verify" ? 1 : 0) << run.screen;
        EXPECT_NE(run.screen.find("[-----"), std::string::npos) << run.screen;
        // The first report line comes after the bar was wiped.
        const std::string first = std::string(command) == "verify" ? "D.0: " : "回復用ファイルで";
        EXPECT_NE(run.screen.find("\r\033[K" + first), std::string::npos) << run.screen;

        WriteFileBytes(Data("D.1"), std::string(1000000, 'x'));
        const TerminalRun quiet = RunOnTerminal(m_root.Path(), {command, "-q", Data("D.zlt")}, "");
        EXPECT_EQ(quiet.screen.find("[-"), std::string::npos) << quiet.screen;
        EXPECT_EQ(quiet.screen.find("\033[K"), std::string::npos) << quiet.screen;
    }
}

}  // namespace

}  // namespace zelto::testing
