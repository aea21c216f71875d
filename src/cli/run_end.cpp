#include "cli/run_end.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "cli/command_line.h"
#include "cli/failure_line.h"
#include "cli/terminal_host.h"
#include "cli/terminal_text.h"
#include "cli/usage_text.h"
#include "platform/file.h"
#include "text/catalogue.h"

namespace zelto::cli {

namespace {

void PrintLine(const std::string& text) {
    PrintErr(std::string(kProgramName) + ": " + MessagePart(text) + "\n");
}

}  // namespace

int RunToTheEnd(int argc, char** argv, int (*run)(int, char**)) {
    int status;
    try {
        status = run(argc, argv);
    } catch (const UsageError& error) {
        // The hint names the command's own help when the command was known.
        const std::string command =
            argc >= 2 && IsCommand(argv[1]) ? std::string(" ") + argv[1] : std::string();
        PrintLine(error.what());
        PrintErr(Format(Tr(kUsageHint), {std::string(kProgramName) + command}) + "\n");
        return kExitUsage;
    } catch (const CFileException& error) {
        // The file error's one line; no summary line follows it.
        PrintErr(FailureLine(FailureOf(error)) + "\n");
        return kExitFailed;
    } catch (const NoAnswerError& error) {
        PrintLine(error.what());
        return kExitFailed;
    } catch (const std::bad_alloc&) {
        PrintLine(Tr("メモリが足りません。"));
        return kExitFailed;
    } catch (const std::exception& error) {
        // Anything else the system refuses (a thread that cannot be started, the hash library
        // failing): one clear line, and the jobs' files are released on the way out.
        PrintLine(Format(Tr("処理を続けられません (%1)。"), {error.what()}));
        return kExitFailed;
    }
    // What went to stdout (help, settings, reports) must have arrived, or the run failed.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintLine(Tr("標準出力に書き込めません。"));
        return kExitFailed;
    }
    return status;
}

}  // namespace zelto::cli
