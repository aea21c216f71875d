// The job driver: the one place where a split or a restore starts, shared by the desktop
// program's execute button and zelto-cli.
#pragma once

#include <cstdint>
#include <string>

#include "app/job_request.h"
#include "platform/folder_lock.h"
#include "platform/ui_host.h"
#include "settings/job_options.h"
#include "settings/option_store.h"

namespace zelto {

// The options of a job about to start. A store that is there but cannot be read is said once,
// in one box, before the job runs on the defaults.
SplitOptions LoadSplitOptions(UiHost& host, const OptionStore& store);
RestoreOptions LoadRestoreOptions(UiHost& host, const OptionStore& store);

// The folder a split writes into: the stored folder as it is, or with none stored the input's
// own folder.
std::string SplitDestination(const std::string& cutPath, const std::string& inputPath);

// Where a restore (and verify) looks for the pieces and puts the file: the stored folder, tidied
// as the pages store it, or with none stored the list's own path, whose folder the job takes.
std::string RestoreDestination(const std::string& pastePath, const std::string& listPath);

// Takes the folder of a set for a job: a split (and a restore that removes the set after it)
// holds it alone, the other jobs share it, so that no restore, verify or repair reads a set a
// split is still writing, and no two splits write one. The folder is given as a path ending in '/'
// (empty for the current one) or as a file's path in it. When another job holds it, says so with
// the folder's path and returns false.
bool HoldSetFolder(UiHost& host, CFolderLock& lock, const std::string& pathInFolder,
                   CFolderLock::Kind kind);

// Whether `path` is the first piece of a set to join rather than a restore list: a list ends in
// .zlt or starts with the list's magic line.
bool JoinsFromFirstPiece(const std::string& path);

// A split, its batch file, restore list, checksum file and sh joiner, with the summary boxes. The
// input is trimmed and refused when empty. 0 when the split and every writer asked for succeeded,
// else 1.
int ExecuteSplit(UiHost& host, const SplitRequest& request);
// A restore from a list or a first piece, with its summary box. 0 when the file was rebuilt,
// else 1.
int ExecuteRestore(UiHost& host, const RestoreRequest& request);

// The same, from the options as read.
inline int ExecuteSplit(UiHost& host, const std::string& inputPath, const SplitOptions& options) {
    return ExecuteSplit(host, SplitRequest::From(inputPath, options));
}
inline int ExecuteRestore(UiHost& host, const std::string& listPath,
                          const RestoreOptions& options) {
    return ExecuteRestore(host, RestoreRequest::From(listPath, options));
}

// The execute button: reads the options of the chosen job afresh and runs it.
int Execute(UiHost& host, const OptionStore& store, const std::string& inputPath, JobKind kind);

}  // namespace zelto
