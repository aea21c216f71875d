// The job driver: the one place where a split or a restore starts, shared by the desktop
// program's execute button and zelto-cli.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui_host.h"
#include "settings/option_store.h"

namespace zelto {

// The split options as a job uses them, starting from the driver's own defaults.
struct SplitOptions {
    std::string cutPath;             // empty: the pieces go into the input's own folder
    std::int32_t cutSize = 1457664;  // the 1.44MByte preset
    std::int32_t firstExt = 0;
    std::int32_t extZero = 1;  // numbers without leading zeros
    std::int32_t message = 0;  // no confirmation boxes
    std::int32_t batFile = 1;
    std::int32_t zltFile = 1;
    std::int32_t sumFile = 1;  // the checksum file (.sha256)
    std::int32_t shFile = 1;   // the sh joiner (.sh)
};

struct RestoreOptions {
    std::string pastePath;  // empty: the restore list's own folder
    std::int32_t message = 0;
};

// The Cut and Paste keys as the driver reads them: each value that is missing or unreadable
// keeps the driver's default.
SplitOptions ReadSplitOptions(const OptionStore& store);
RestoreOptions ReadRestoreOptions(const OptionStore& store);

// The folder a split writes into: the stored folder as it is, or with none stored the input's
// own folder.
std::string SplitDestination(const std::string& cutPath, const std::string& inputPath);

// A split, its batch file, restore list, checksum file and sh joiner, with the summary boxes. The
// input is trimmed and refused when empty. 0 when the split and every writer asked for succeeded,
// else 1.
int ExecuteSplit(UiHost& host, const std::string& inputPath, const SplitOptions& options);
// A restore, with its summary box. 0 when the file was rebuilt, else 1.
int ExecuteRestore(UiHost& host, const std::string& listPath, const RestoreOptions& options);

// The execute button: reads the options of the chosen job afresh and runs it.
// Mode 0 splits, any other value restores.
int Execute(UiHost& host, const OptionStore& store, const std::string& inputPath, int mode);

}  // namespace zelto
