// How a run of zelto-cli ends: its exit status, and the one line for whatever ended a command
// early (a command line that cannot be used, a file error, a question nobody can answer).
#pragma once

namespace zelto::cli {

inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs `run` and returns its status, or the status of what it threw after its one line on
// stderr; a failure to write stdout (help, settings, reports) fails the run too.
int RunToTheEnd(int argc, char** argv, int (*run)(int, char**));

}  // namespace zelto::cli
