// zelto-cli: each command's line read into a request for app/, and what the job reports shown.
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "app/job_driver.h"
#include "app/settings_job.h"
#include "app/verify_and_repair.h"
#include "cli/command_line.h"
#include "cli/interrupt.h"
#include "cli/run_end.h"
#include "cli/terminal_host.h"
#include "cli/terminal_text.h"
#include "cli/usage_text.h"
#include "platform/cp932.h"
#include "platform/ending_signals.h"
#include "platform/memory_limit.h"
#include "platform/standard_descriptors.h"
#include "settings/option_store.h"
#include "text/catalogue.h"

namespace zelto::cli {
namespace {

int PrintOut(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return 0;
}

// --help and --version, which every command answers instead of running.
bool AnswersAlone(bool help, bool version, const char* helpText, int& status) {
    if (help || version) {
        status = PrintOut(help ? Tr(helpText) : std::string(kVersionLine) + "\n");
    }
    return help || version;
}

int RunSplit(int argc, char** argv) {
    SplitCommand command = ParseSplitCommand(argc, argv);
    if (int status; AnswersAlone(command.flags.help, command.flags.version, kSplitHelp, status)) {
        return status;
    }
    InstallInterruptHandler();
    TerminalHost host(command.flags.assumeYes, command.flags.quiet);
    SplitOptions options = LoadSplitOptions(host, OptionStore::ForCurrentUser());
    command.ApplyTo(options);
    SplitRequest request = SplitRequest::From(command.input, options);
    request.fromStandardInput = command.fromStandardInput;
    request.filter = command.filter;
    return ExecuteSplit(host, request);
}

int RunRestore(int argc, char** argv) {
    RestoreCommand command = ParseRestoreCommand(argc, argv);
    if (int status; AnswersAlone(command.flags.help, command.flags.version, kRestoreHelp, status)) {
        return status;
    }
    InstallInterruptHandler();
    TerminalHost host(command.flags.assumeYes, command.flags.quiet);
    RestoreOptions options = LoadRestoreOptions(host, OptionStore::ForCurrentUser());
    command.ApplyTo(options);
    RestoreRequest request = RestoreRequest::From(command.list, options);
    request.toStandardOutput = command.toStandardOutput;
    return ExecuteRestore(host, request);
}

// verify and repair: the report's lines on stdout as they come, the bar and the boxes on
// stderr. Ctrl-C asks whether to stop, as in a split (a repair's rebuilt pieces not yet in place
// go with the stop).
template <typename Job>
int RunSetJob(int argc, char** argv, const char* helpText, Job job) {
    const SetCommand command = ParseSetCommand(argc, argv);
    if (int status; AnswersAlone(command.flags.help, command.flags.version, helpText, status)) {
        return status;
    }
    InstallInterruptHandler();
    TerminalHost host(command.flags.assumeYes, command.flags.quiet);
    RestoreOptions options = LoadRestoreOptions(host, OptionStore::ForCurrentUser());
    options.pastePath = command.pastePath.value_or(options.pastePath);
    // Names come from the list and the folder from the command line or the store: each line is
    // shown with its control bytes escaped.
    auto print = [&](const std::string& line) { host.PrintReportLine(TerminalSafe(line, false)); };
    const SetReportListener listener{
        [&](const PieceReport& piece) { print(PieceLine(piece.name, piece.state)); }, print};
    return job(host, RestoreRequest::From(command.list, options), listener, nullptr).ExitStatus();
}

int RunSettings(int argc, char** argv) {
    SettingsCommand command = ParseSettingsCommand(argc, argv);
    if (int status; AnswersAlone(command.help, command.version, kSettingsHelp, status)) {
        return status;
    }
    OptionStore store = OptionStore::ForCurrentUser();
    TerminalHost host(/*assumeYes=*/false, /*quiet=*/true);
    if (!command.set) {
        for (const std::string& line : ExecuteShowSettings(host, store)) {
            // A stored folder is text from a file: shown with its control bytes escaped.
            std::printf("%s\n", TerminalSafe(line, false).c_str());
        }
        return 0;
    }
    std::string usageMessage;
    const SetResult result = ExecuteSetSettings(host, store, command.assignments, usageMessage);
    if (result == SetResult::UsageError) {
        throw UsageError(usageMessage);
    }
    return result == SetResult::Stored ? 0 : kExitFailed;
}

int Run(int argc, char** argv) {
    const std::string_view command = argc < 2 ? std::string_view() : argv[1];
    if (command == "--help" || command == "-h" || command == "--version") {
        return PrintOut(command == "--version" ? std::string(kVersionLine) + "\n" : Tr(kMainHelp));
    }
    static constexpr std::pair<std::string_view, int (*)(int, char**)> kCommands[] = {
        {"split", RunSplit},
        {"restore", RunRestore},
        {"verify", [](int c, char** v) { return RunSetJob(c, v, kVerifyHelp, ExecuteVerify); }},
        {"repair", [](int c, char** v) { return RunSetJob(c, v, kRepairHelp, ExecuteRepair); }},
        {"settings", RunSettings},
    };
    for (const auto& [name, run] : kCommands) {
        if (command == name) {  // each reads its options from the arguments after its name
            return run(argc - 1, argv + 1);
        }
    }
    throw UnknownCommand(command);
}

}  // namespace
}  // namespace zelto::cli

int main(int argc, char** argv) {
    using namespace zelto::cli;
    if (!zelto::GuardStandardDescriptors()) {
        return kExitFailed;
    }
    // The conversions of names made now never fail for want of a descriptor later.
    zelto::cp932::Prepare();
    zelto::FitMallocToTheAddressLimit();
    // A closed or broken terminal never ends a job midway: a message that cannot be written is
    // lost (EPIPE), the files are still written.
    std::signal(SIGPIPE, SIG_IGN);
    // Every other signal that ends the program removes a restore's unfinished file first.
    zelto::SetUpEndingSignals();
    return RunToTheEnd(argc, argv, Run);
}
