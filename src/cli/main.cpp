// zelto-cli: the split and the restore from a terminal, and the stored options.
#include <csignal>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "app/job_driver.h"
#include "cli/command_line.h"
#include "cli/interrupt.h"
#include "cli/terminal_host.h"
#include "cli/terminal_text.h"
#include "cli/usage_text.h"
#include "cli/verify_report.h"
#include "join/join_job.h"
#include "platform/cp932.h"
#include "platform/ending_signals.h"
#include "platform/file.h"
#include "platform/standard_descriptors.h"
#include "restore/set_check.h"
#include "restore/set_repair_step.h"
#include "settings/option_store.h"
#include "settings/settings_commands.h"
#include "text/catalogue.h"

namespace zelto::cli {

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int PrintOut(const char* text) {
    std::fputs(text, stdout);
    return 0;
}

int RunSplit(int argc, char** argv) {
    SplitCommand command = ParseSplitCommand(argc, argv);
    if (command.flags.help) {
        return PrintOut(Tr(kSplitHelp));
    }
    if (command.flags.version) {
        return PrintOut((std::string(kVersionLine) + "\n").c_str());
    }
    InstallInterruptHandler();
    TerminalHost host(command.flags.assumeYes, command.flags.quiet);
    SplitOptions options = LoadSplitOptions(host, OptionStore::ForCurrentUser());
    command.ApplyTo(options);
    return ExecuteSplit(host, command.input, options);
}

int RunRestore(int argc, char** argv) {
    RestoreCommand command = ParseRestoreCommand(argc, argv);
    if (command.flags.help) {
        return PrintOut(Tr(kRestoreHelp));
    }
    if (command.flags.version) {
        return PrintOut((std::string(kVersionLine) + "\n").c_str());
    }
    InstallInterruptHandler();
    TerminalHost host(command.flags.assumeYes, command.flags.quiet);
    RestoreOptions options = LoadRestoreOptions(host, OptionStore::ForCurrentUser());
    command.ApplyTo(options);
    return ExecuteRestore(host, command.list, options);
}

int RunVerify(int argc, char** argv) {
    VerifyCommand command = ParseVerifyCommand(argc, argv);
    if (command.help) {
        return PrintOut(Tr(kVerifyHelp));
    }
    if (command.version) {
        return PrintOut((std::string(kVersionLine) + "\n").c_str());
    }
    TerminalHost host(/*assumeYes=*/false, /*quiet=*/true);
    auto printPiece = [](const std::string& name, PieceState state) {
        std::printf("%s\n", TerminalSafe(PieceLine(name, state), false).c_str());
    };
    if (JoinsFromFirstPiece(command.list)) {
        // The pieces are looked for beside the first one, wherever the file would be made.
        CFolderLock folderLock;
        if (!HoldSetFolder(host, folderLock, command.list, CFolderLock::Kind::Shared)) {
            return kExitFailed;
        }
        CJoinJob job(host, command.list, "", 0);
        std::optional<SetCheckSummary> summary = job.Check(printPiece);
        if (!summary) {
            return kExitFailed;
        }
        std::printf("%s\n", TerminalSafe(SummaryLine(*summary), false).c_str());
        return summary->Whole() ? 0 : kExitFailed;
    }
    RestoreOptions options = LoadRestoreOptions(host, OptionStore::ForCurrentUser());
    options.pastePath = command.pastePath.value_or(options.pastePath);
    // As for a restore: a stored folder tidied, or with none stored the list's own path.
    const std::string dest = RestoreDestination(options.pastePath, command.list);
    CFolderLock folderLock;
    if (!HoldSetFolder(host, folderLock, dest, CFolderLock::Kind::Shared)) {
        return kExitFailed;
    }
    std::optional<SetCheckSummary> summary = CheckSet(host, command.list, dest, printPiece);
    if (!summary) {
        return kExitFailed;
    }
    bool whole = summary->Whole();
    // Recovery files beside the set: whether they can rebuild what is bad, and, without a
    // checksum file, their own word on the pieces' content.
    std::optional<RecoveryLook> look;
    if (!whole || !summary->haveSums) {
        look = LookForRecovery(command.list, dest);
    }
    const bool withRecovery = look && look->HaveFiles();
    // The folder comes from the command line or the store: shown with its control bytes escaped.
    std::printf("%s\n", TerminalSafe(SummaryLine(*summary, !summary->haveSums && withRecovery &&
                                                               look->Usable()),
                                     false)
                            .c_str());
    if (withRecovery) {
        std::printf("%s\n", TerminalSafe(RecoveryVerdict(*look), false).c_str());
        whole = whole && !(look->Usable() && look->BadPieces() != 0);
    }
    return whole ? 0 : kExitFailed;
}

int RunRepair(int argc, char** argv) {
    RepairCommand command = ParseRepairCommand(argc, argv);
    if (command.help) {
        return PrintOut(Tr(kRepairHelp));
    }
    if (command.version) {
        return PrintOut((std::string(kVersionLine) + "\n").c_str());
    }
    InstallInterruptHandler();
    TerminalHost host(/*assumeYes=*/false, /*quiet=*/true);
    RestoreOptions options = LoadRestoreOptions(host, OptionStore::ForCurrentUser());
    options.pastePath = command.pastePath.value_or(options.pastePath);
    const std::string dest = options.pastePath.empty() ? command.list : options.pastePath;
    // Shared: a repair puts each rebuilt piece in place by a rename, so a restore beside it reads
    // the old piece or the new one; a split of the folder is what it must not meet.
    CFolderLock folderLock;
    if (!HoldSetFolder(host, folderLock, dest, CFolderLock::Kind::Shared)) {
        return kExitFailed;
    }
    auto check = [&] {
        return CheckSet(host, command.list, dest, [](const std::string&, PieceState) {});
    };
    // The recovery files' look first: it reads every piece once (SHA-256 against the checksum
    // file, MD5 where that is not enough, on all cores), and only a set they find bad pays for
    // the repair and the checksum file's word on the result.
    const RecoveryLook look = LookForRecovery(command.list, dest, /*trustSums=*/true);
    if (!look.Usable() || look.BadPieces() == 0) {
        std::optional<SetCheckSummary> summary = check();
        if (!summary) {
            return kExitFailed;
        }
        if (summary->Whole()) {
            // Without a checksum file and recovery files nothing has read the pieces' content:
            // it is said as verify says it, never called sound.
            std::printf("%s\n", summary->haveSums || look.Usable()
                                    ? Tr("断片はすべてそろっています。修復の必要はありません。")
                                    : TerminalSafe(SummaryLine(*summary), false).c_str());
            return 0;
        }
        std::printf("%s\n", TerminalSafe(SummaryLine(*summary), false).c_str());
    }
    std::printf("%s\n", TerminalSafe(RecoveryVerdict(look), false).c_str());
    std::vector<std::string> rebuilt;
    // The verdict above says why not, or the repair's own message does.
    if (!look.CanRepair() || !RepairWithRecovery(host, command.list, look, &rebuilt)) {
        return kExitFailed;
    }
    for (const std::string& name : rebuilt) {
        std::printf("%s\n", TerminalSafe(Format(Tr("%1: 修復しました"), {name}), false).c_str());
    }
    std::optional<SetCheckSummary> after = check();
    if (!after) {
        return kExitFailed;
    }
    std::printf("%s\n", TerminalSafe(SummaryLine(*after), false).c_str());
    return after->Whole() ? 0 : kExitFailed;
}

int RunSettings(int argc, char** argv) {
    SettingsCommand command = ParseSettingsCommand(argc, argv);
    if (command.help) {
        return PrintOut(Tr(kSettingsHelp));
    }
    OptionStore store = OptionStore::ForCurrentUser();
    TerminalHost host(/*assumeYes=*/false, /*quiet=*/true);
    if (!command.set) {
        for (const SettingLine& line : ShowSettings(host, store)) {
            // A stored folder is text from a file: shown with its control bytes escaped.
            std::printf("%s\n", TerminalSafe(FormatSettingLine(line), false).c_str());
        }
        return 0;
    }
    std::string usageMessage;
    switch (SetSettings(host, store, command.assignments, usageMessage)) {
        case SetResult::Stored:
            return 0;
        case SetResult::Refused:
            return kExitFailed;
        case SetResult::UsageError:
            throw UsageError(usageMessage);
    }
    return kExitFailed;
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        throw UsageError(Tr("コマンドが指定されていません。"));
    }
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h") {
        return PrintOut(Tr(kMainHelp));
    }
    if (command == "--version") {
        return PrintOut((std::string(kVersionLine) + "\n").c_str());
    }
    // Each command reads its own options from the arguments after the program's name.
    if (command == "split") {
        return RunSplit(argc - 1, argv + 1);
    }
    if (command == "restore") {
        return RunRestore(argc - 1, argv + 1);
    }
    if (command == "verify") {
        return RunVerify(argc - 1, argv + 1);
    }
    if (command == "repair") {
        return RunRepair(argc - 1, argv + 1);
    }
    if (command == "settings") {
        return RunSettings(argc - 1, argv + 1);
    }
    throw UsageError(Format(Tr("不明なコマンド '%1' です。"), {command}));
}

}  // namespace

}  // namespace zelto::cli

int main(int argc, char** argv) {
    using namespace zelto::cli;
    if (!zelto::GuardStandardDescriptors()) {
        return kExitFailed;
    }
    // Names are converted for the files that travel; made now, the conversions never fail for
    // want of a descriptor later.
    zelto::cp932::Prepare();
    // A closed or broken terminal never ends a job midway: a message that cannot be written is
    // lost (EPIPE), the files are still written.
    std::signal(SIGPIPE, SIG_IGN);
    // Every other signal that ends the program removes a restore's unfinished file first.
    zelto::SetUpEndingSignals();
    int status;
    try {
        status = Run(argc, argv);
    } catch (const UsageError& error) {
        PrintErr(std::string(kProgramName) + ": " + error.what() + "\n" + zelto::Tr(kUsageHint) +
                 "\n");
        return kExitUsage;
    } catch (const zelto::CFileException& error) {
        // The file error's one report; no summary line follows it.
        PrintErr(zelto::FileErrorMessage(error) + "\n");
        return kExitFailed;
    } catch (const NoAnswerError& error) {
        PrintErr(std::string(kProgramName) + ": " + error.what() + "\n");
        return kExitFailed;
    } catch (const std::bad_alloc&) {
        PrintErr(std::string(kProgramName) + ": " + zelto::Tr("メモリが足りません。") + "\n");
        return kExitFailed;
    } catch (const std::exception& error) {
        // Anything else the system refuses (a thread that cannot be started, the hash library
        // failing): one clear line, and the jobs' files are released on the way out.
        PrintErr(std::string(kProgramName) + ": " +
                 zelto::Format(zelto::Tr("処理を続けられません (%1)。"), {error.what()}) + "\n");
        return kExitFailed;
    }
    // What went to stdout (help, settings) must have arrived, or the run failed.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintErr(std::string(kProgramName) + ": " + zelto::Tr("標準出力に書き込めません。") + "\n");
        return kExitFailed;
    }
    return status;
}
