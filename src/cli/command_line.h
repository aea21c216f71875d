// The command lines of zelto-cli's three commands, read with getopt_long.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/job_driver.h"

namespace zelto::cli {

// A command line that cannot be used: exit status 2 with this message and a hint.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What every job command shares.
struct RunFlags {
    bool assumeYes = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// `split [options] FILE`: the options given override the stored ones for this run only.
struct SplitCommand {
    RunFlags flags;
    std::string input;
    std::optional<std::string> cutPath;
    std::optional<std::int64_t> cutSize;
    std::optional<std::int32_t> firstExt;
    std::optional<std::int32_t> extZero;
    std::optional<std::int32_t> message;
    std::optional<std::int32_t> batFile;
    std::optional<std::int32_t> zltFile;
    std::optional<std::int32_t> sumFile;
    std::optional<std::int32_t> shFile;
    std::optional<std::int32_t> recovery;
    std::optional<std::int32_t> cutParts;
    // `split -b SIZE - NAME`: the bytes come from standard input; `input` is NAME.
    bool fromStandardInput = false;
    // --filter=COMMAND: each piece goes to COMMAND's standard input, as GNU split's.
    std::string filter;

    void ApplyTo(SplitOptions& options) const;
};

// `restore [options] LIST`.
struct RestoreCommand {
    RunFlags flags;
    std::string list;
    std::optional<std::string> pastePath;
    std::optional<std::int32_t> message;
    std::optional<std::int32_t> removePieces;
    // --stdout: the joined bytes to standard output, each piece once checked.
    bool toStandardOutput = false;

    void ApplyTo(RestoreOptions& options) const;
};

// `verify [options] LIST` and `repair [options] LIST`: the set of a restore list or of a first
// piece (a repair's also by its .par2).
struct SetCommand {
    RunFlags flags;
    std::string list;
    std::optional<std::string> pastePath;
};

// `settings [show | set NAME=VALUE...]`.
struct SettingsCommand {
    bool help = false;
    bool version = false;
    bool set = false;
    std::vector<std::string> assignments;
};

// Each takes the arguments after the program's name, the command's name first.
SplitCommand ParseSplitCommand(int argc, char** argv);
RestoreCommand ParseRestoreCommand(int argc, char** argv);
SetCommand ParseSetCommand(int argc, char** argv);
SettingsCommand ParseSettingsCommand(int argc, char** argv);

// Whether `name` is one of the commands.
bool IsCommand(std::string_view name);

// The error for a first argument that is no command: none at all, an option the program does
// not know, or an unknown command.
UsageError UnknownCommand(std::string_view given);

// A piece size as SizeFromText reads it (a preset label, fat32, dvd, cd, mail, or bytes with
// GNU split's suffixes). Throws UsageError unless it comes to 1 byte to 1 TiB.
std::int64_t ParsePieceSize(std::string_view text);

}  // namespace zelto::cli
