#include "app/job_driver.h"

#include <sys/stat.h>

#include <optional>

#include "platform/blanks.h"
#include "restore/restore_job.h"
#include "settings/folder_path.h"
#include "split/file_record.h"
#include "split/split_job.h"

namespace zelto {

namespace {

constexpr const char* kNoFile = "ファイルが指定されてません。";
constexpr const char* kSplitFailed = "ファイルの分割に失敗しました。";
constexpr const char* kBatchFailed = "Batファイルの作成に失敗しました。";
constexpr const char* kListFailed = "Zltファイルの作成に失敗しました。";
constexpr const char* kSumFailed = "ﾁｪｯｸｻﾑﾌｧｲﾙの作成に失敗しました。";
constexpr const char* kShFailed = "shﾌｧｲﾙの作成に失敗しました。";
constexpr const char* kRestoreFailed = "ファイルの復元に失敗しました。";

template <class Options>
Options Loaded(UiHost& host, const OptionStore& store,
               Options (*read)(const OptionStore&, StoreState*)) {
    StoreState state = StoreState::Missing;
    Options options = read(store, &state);
    if (state == StoreState::Unreadable) {
        ShowMessage(host, StoreUnreadableMessage(store.Path()));
    }
    return options;
}

}  // namespace

SplitOptions LoadSplitOptions(UiHost& host, const OptionStore& store) {
    return Loaded(host, store, &ReadSplitOptions);
}

RestoreOptions LoadRestoreOptions(UiHost& host, const OptionStore& store) {
    return Loaded(host, store, &ReadRestoreOptions);
}

std::string SplitDestination(const std::string& cutPath, const std::string& inputPath) {
    // A stored folder is joined directly with the input's name, so one written by hand or by
    // another tool without its closing '/' is tidied as the pages would have stored it:
    // "/tmp" must not become the pieces "/tmpREPORT.0" in the folder above.
    if (std::string folder = TidyFolder(cutPath); !folder.empty()) {
        return folder;
    }
    CFileRecord input(inputPath);
    return input.GetDrive() + input.GetDir();
}

std::string RestoreDestination(const std::string& pastePath, const std::string& listPath) {
    std::string folder = TidyFolder(pastePath);
    return folder.empty() ? listPath : folder;
}

namespace {

// The file a job is asked for. Blanks around a name typed or pasted into the box are dropped,
// as the job always did, but on Linux a name may really start or end with a blank: a file of
// exactly the name given is taken as it is, never swapped for another whose name is trimmed.
std::string ChosenPath(const std::string& given) {
    struct stat status;
    if (!TrimBlanks(given).empty() && ::lstat(given.c_str(), &status) == 0) {
        return given;
    }
    return std::string(TrimBlanks(given));
}

}  // namespace

int ExecuteSplit(UiHost& host, const std::string& inputPath, const SplitOptions& options) {
    const std::string input = ChosenPath(inputPath);
    if (input.empty()) {
        ShowMessage(host, kNoFile);
        return 1;
    }
    CSplitJob job(host, input, SplitDestination(options.cutPath, input), options.cutSize,
                  options.firstExt, options.extZero, options.message);
    job.WillWrite(options.batFile == 1, options.zltFile == 1, options.sumFile == 1,
                  options.shFile == 1);
    if (job.Split() != 0) {
        ShowMessage(host, kSplitFailed);
        return 1;
    }
    int result = 0;
    if (options.batFile == 1 && job.WriteBatchFile() != 0) {
        ShowMessage(host, kBatchFailed);
        result = 1;
    }
    if (options.zltFile == 1 && job.WriteRestoreList() != 0) {
        ShowMessage(host, kListFailed);
        result = 1;
    }
    if (options.sumFile == 1 && job.WriteSumFile() != 0) {
        ShowMessage(host, kSumFailed);
        result = 1;
    }
    if (options.shFile == 1 && job.WriteShFile() != 0) {
        ShowMessage(host, kShFailed);
        result = 1;
    }
    return result;
}

int ExecuteRestore(UiHost& host, const std::string& listPath, const RestoreOptions& options) {
    const std::string list = ChosenPath(listPath);
    if (list.empty()) {
        ShowMessage(host, kNoFile);
        return 1;
    }
    CRestoreJob job(host, list, RestoreDestination(options.pastePath, list), options.message);
    if (job.Restore() != 0) {
        ShowMessage(host, kRestoreFailed);
        return 1;
    }
    return 0;
}

int Execute(UiHost& host, const OptionStore& store, const std::string& inputPath, int mode) {
    if (mode == 0) {
        return ExecuteSplit(host, inputPath, LoadSplitOptions(host, store));
    }
    return ExecuteRestore(host, inputPath, LoadRestoreOptions(host, store));
}

}  // namespace zelto
