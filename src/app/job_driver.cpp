#include "app/job_driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

#include "app/job_phase_plan.h"
#include "app/split_recovery.h"

#include "join/join_job.h"
#include "platform/blanks.h"
#include "platform/failure.h"
#include "platform/file.h"
#include "platform/file_record.h"
#include "platform/numbers.h"
#include "platform/path_parts.h"
#include "progress/job_phases.h"
#include "restore/piece_removal.h"
#include "restore/restore_job.h"
#include "restore/set_repair_step.h"
#include "set/foreign_volume.h"
#include "set/piece_naming.h"
#include "set/restore_list.h"
#include "settings/folder_path.h"
#include "settings/size_names.h"
#include "split/split_job.h"
#include "split/split_messages.h"
#include "text/catalogue.h"
#include "text/language.h"

namespace zelto {

namespace {

constexpr const char* kNoFile = "ファイルが指定されてません。";
constexpr const char* kSplitFailed = "ファイルの分割に失敗しました。";
constexpr const char* kBatchFailed = "Batファイルの作成に失敗しました。";
constexpr const char* kListFailed = "Zltファイルの作成に失敗しました。";
constexpr const char* kSumFailed = "ﾁｪｯｸｻﾑﾌｧｲﾙの作成に失敗しました。";
constexpr const char* kShFailed = "shﾌｧｲﾙの作成に失敗しました。";
constexpr const char* kRecoveryFailed = "回復用ﾌｧｲﾙの作成に失敗しました。";
constexpr const char* kNoRecoveryThroughFilter =
    "--filter で渡した分割ファイルは残らないため、回復用ファイルは作れません。--recovery 0 "
    "を指定してください。";
constexpr const char* kStreamNameIsAFolder =
    "標準入力から作る断片の名前がフォルダを指しています。復元するファイルの名前を指定してください"
    "。";
constexpr const char* kRestoreFailed = "ファイルの復元に失敗しました。";
constexpr const char* kFewerPieces = "ファイルが小さいため、%1 個ではなく %2 個に分割します。";
constexpr const char* kFewerPiecesOne = "ファイルが小さいため、%1 個ではなく 1 個に分割します。";
constexpr const char* kFolderBusy =
    "このフォルダでは別の分割、復元、確認または修復が実行中です。終わってからもう一度実行してくださ"
    "い。";
constexpr const char* kNoSafeHold =
    "ロックファイル用のフォルダがほかのユーザーのものであるため、このフォルダをほかの処理から"
    "守れません。実行を中止します。";
constexpr const char* kTooFewParts =
    "分割数が少なすぎます。分割ファイル 1 つの大きさが 1099511627776 Byte を超えます。";
// What a stop the user chose left, and which files a split that did not end as asked wrote.
// The Japanese program reports a stop with its failure texts above; these are said in English.
constexpr const char* kSplitStoppedNone = "分割を中止しました。断片は作成していません。";
// %1 the piece.
constexpr const char* kSplitStoppedOne =
    "分割を中止しました。作成した断片 %1 は残っています。復元リストなどは作成していません。";
// %1 the pieces (first to last), %2 their count.
constexpr const char* kSplitStoppedMany =
    "分割を中止しました。作成した断片 %2 個 (%1) "
    "は残っています。復元リストなどは作成していません。";
constexpr const char* kBatchStopped = "復元用Batファイルの作成を中止しました。";
constexpr const char* kListStopped = "復元用Zltファイルの作成を中止しました。";
constexpr const char* kRestoreStopped = "復元を中止しました。何も書き込んでいません。";
constexpr const char* kRepairStopped =
    "回復用ファイルの確認または修復の途中で復元を中止しました。断片はそのままで、何も書き込んで"
    "いません。";
// %1 the file kept.
constexpr const char* kKeptExisting = "%1 はそのままです。何も書き込んでいません。";
// %1 the files, separated by commas.
constexpr const char* kFilesWritten = "作成したファイル: %1";
// After a file error: %1 the files written whole, %2 the one cut short.
constexpr const char* kWrittenAndCutShort = "作成したファイル: %1、途中で終わったファイル: %2";
constexpr const char* kOnlyCutShort = "途中で終わったファイル: %1 (ほかには何も作成していません)";
constexpr const char* kNothingWritten = "何も作成していません。";
// %1 the bytes.
constexpr const char* kStreamedBeforeTheEnd =
    "それまでの断片の %1 Byte は標準出力に書き出されています。";
constexpr const char* kRestoreEnded = "何も書き込んでいません。既存のファイルはそのままです。";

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

// The end of a job that did not do all it was asked: in Japanese the failure text it always
// had, in English `english`, which says what happened.
std::string EndText(const char* japaneseFailure, const std::string& english) {
    return CurrentLanguage() == Language::Japanese ? std::string(japaneseFailure) : english;
}

// What a split that a file error ended left behind: the files written whole, and the one it was
// writing, cut short.
std::string SplitLeftText(const CSplitJob& job, bool piecesDone,
                          const std::vector<std::string>& written, const std::string& writing) {
    std::string whole = job.PiecesWritten() > 0 ? job.PieceSpan(job.PiecesWritten()) : "";
    for (const std::string& name : written) {
        whole += (whole.empty() ? "" : ", ") + name;
    }
    std::string cut;
    if (!piecesDone) {
        if (job.PiecesCreated() > job.PiecesWritten()) {
            cut = job.PieceNameOfRun(job.PiecesWritten());
        }
    } else if (struct stat status;
               !writing.empty() &&
               ::lstat((job.Target().GetDrive() + job.Target().GetDir() + writing).c_str(),
                       &status) == 0) {
        cut = writing;
    }
    if (cut.empty()) {
        return whole.empty() ? std::string(Tr(kNothingWritten))
                             : Format(Tr(kFilesWritten), {whole});
    }
    return whole.empty() ? Format(Tr(kOnlyCutShort), {cut})
                         : Format(Tr(kWrittenAndCutShort), {whole, cut});
}

// A restore ended by a file error whose report has been shown: no summary follows it.
constexpr std::int32_t kFileErrorShown = 2;

// A restore's result; a file error (a full disk, ulimit -f) ends it with 1 after, in English, its
// report and the word that its temporary file went: nothing of it is left, and a file of the
// output's name is as it was. The Japanese program reports the error alone, as it always did.
template <typename Run>
std::int32_t RestoreEnded(UiHost& host, Run run) {
    try {
        return run();
    } catch (const CFileException& error) {
        if (CurrentLanguage() != Language::English) {
            throw;
        }
        ShowFailure(host, FailureOf(error));
        ShowMessage(host, Tr(kRestoreEnded));
        return kFileErrorShown;
    }
}

// What a split the user stopped left behind.
std::string SplitStoppedText(const CSplitJob& job) {
    const std::int64_t pieces = job.PiecesWritten();
    if (pieces == 0) {
        return Tr(kSplitStoppedNone);
    }
    if (pieces == 1) {
        return Format(Tr(kSplitStoppedOne), {job.PieceSpan(1)});
    }
    return Format(Tr(kSplitStoppedMany), {job.PieceSpan(pieces), Itoa(pieces)});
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

bool HoldSetFolder(UiHost& host, CFolderLock& lock, const std::string& pathInFolder,
                   CFolderLock::Kind kind) {
    const CFileRecord record(pathInFolder);
    const std::string folder = record.GetDrive() + record.GetDir();
    if (lock.Take(folder, kind)) {
        return true;
    }
    ShowFailure(host, {Tr(lock.LastRefusal() == CFolderLock::Refusal::NoSafePlace ? kNoSafeHold
                                                                                  : kFolderBusy),
                       folder.empty() ? std::string("./") : folder});
    return false;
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

// After a restore that put its file in place: the set goes when asked and proven.
template <typename Job>
int RemoveIfAsked(UiHost& host, const RestoreRequest& request, const Job& job) {
    if (!request.removePieces) {
        return 0;
    }
    return RemoveProvenSet(host, job.Proven(), job.FilesToRemove(), job.OutputPath());
}

}  // namespace

// A restore list is what the restore reads: a name ending in .zlt, or a file that starts with
// the list's magic line. Any other file named like a first piece (NAME.001, xaa), or the volume
// of an archiver, is the start of a set to join; the rest go to the list's reader, which says
// that they are no list.
bool JoinsFromFirstPiece(const std::string& path) {
    const PathParts parts = SplitPath(path);
    std::string extension = parts.extension;
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (extension == ".zlt") {
        return false;
    }
    CStdioFile file;
    std::string line;
    if (file.Open(path, CFile::modeRead) && file.ReadString(line) && IsRestoreListMagic(line)) {
        return false;
    }
    const bool namedLikeAPiece = !PieceNaming::ForFirstPiece(parts.name + parts.extension).empty();
    return namedLikeAPiece || ForeignVolumeOf(path, false) != ForeignVolume::None;
}

int ExecuteSplit(UiHost& outer, const SplitRequest& request) {
    // The pieces and the recovery files in one bar, and a Stop between them not lost.
    CJobPhases host(outer);
    const std::string input = ChosenPath(request.input);
    if (input.empty()) {
        ShowMessage(host, Tr(kNoFile));
        return 1;
    }
    // A stream's NAME is the file its set rebuilds. One ending in a folder ("backup/", ".",
    // "..") made a set of no name, the hidden .0, .1, ... and .zlt that no restore can rebuild,
    // and was called a success.
    if (request.fromStandardInput) {
        const std::string_view last = std::string_view(input).substr(input.rfind('/') + 1);
        if (last.empty() || last == "." || last == "..") {
            ShowFailure(host, {Tr(kStreamNameIsAFolder), input});
            ShowMessage(host, Tr(kSplitFailed));
            return 1;
        }
    }
    // A count of pieces: the size is the input's divided by it, rounded up, so that there are
    // exactly that many, or fewer when the input has fewer bytes than the count allows.
    std::int64_t cutSize = request.pieceSize;
    std::int64_t pieces = 0;
    // A stream has no size to divide.
    if (request.pieceCount > 0 && !request.fromStandardInput) {
        if (const std::int64_t size = FileSize(input); size > 0) {
            const std::int64_t pieceSize = (size + request.pieceCount - 1) / request.pieceCount;
            if (pieceSize > kLargestPieceSize) {
                ShowMessage(host, Tr(kTooFewParts));
                ShowMessage(host, Tr(kSplitFailed));
                return 1;
            }
            cutSize = pieceSize;
            pieces = (size + pieceSize - 1) / pieceSize;
        }
    }
    // Said before the first piece, so the user knows what comes (and why 2147483647 asked of a
    // 5000-byte file makes 5000 pieces) before any box of the split itself.
    if (pieces != 0 && pieces < request.pieceCount) {
        ShowMessage(host, Format(TrCount(pieces, kFewerPiecesOne, kFewerPieces),
                                 {Itoa(request.pieceCount), Itoa(pieces)}));
    }
    // Pieces handed to a command are not kept, and the recovery data is read from the pieces.
    if (!request.filter.empty() && request.files.recoveryPieces > 0) {
        ShowMessage(host, Tr(kNoRecoveryThroughFilter));
        ShowMessage(host, Tr(kSplitFailed));
        return 1;
    }
    const std::string destination = SplitDestination(request.folder, input);
    CFolderLock folderLock;
    if (!HoldSetFolder(host, folderLock, destination, CFolderLock::Kind::Alone)) {
        ShowMessage(host, Tr(kSplitFailed));
        return 1;
    }
    const SetFiles& files = request.files;
    CSplitJob job(host, input, destination, cutSize, request.firstNumber,
                  request.numbers == PieceNumbers::Plain ? 1 : 0, request.confirmEach ? 1 : 0);
    job.WillWrite(files.batchFile, files.restoreList, files.checksumFile, files.shJoiner);
    job.WillWriteRecovery(static_cast<std::uint32_t>(files.recoveryPieces));
    if (!RecoveryFitsThePieces(host, job, files.recoveryPieces)) {
        ShowMessage(host, Tr(kSplitFailed));
        return 1;
    }
    if (request.fromStandardInput) {
        job.FromStream(STDIN_FILENO);
    }
    host.Plan(SplitPhases(request.fromStandardInput ? 0 : FileSize(input), cutSize,
                          job.PieceCount(), files.recoveryPieces));
    job.SetFilter(request.filter);
    // The recovery data is computed from the pieces as they are written, while the copy goes
    // on; a split that ends early stops it, and nothing of it is written. A stream's pieces
    // are not known ahead: its recovery files are made from the pieces after the split.
    std::optional<SplitRecoveryData> recoveryData;
    if (files.recoveryPieces > 0 && !request.fromStandardInput && request.filter.empty()) {
        job.SetPieceConsumer(&recoveryData.emplace(files.recoveryPieces));
    }
    // The files written beside the pieces, for a job that does not end as asked, and the one
    // being written.
    std::vector<std::string> written;
    std::string writing;
    bool piecesDone = false;
    int result = 0;
    try {
        if (job.Split() != 0) {
            ShowMessage(host, job.Stopped() ? EndText(kSplitFailed, SplitStoppedText(job))
                                            : std::string(Tr(kSplitFailed)));
            return 1;
        }
        piecesDone = true;
        const SetMembers members = job.Members();
        auto wrote = [&](SetFile file) { written.push_back(members.Name(file)); };
        if (files.batchFile && !job.LeavesOut(TravelFile::BatchFile)) {
            writing = members.Name(SetFile::BatchFile);
            if (job.WriteBatchFile() != 0) {
                ShowMessage(host, job.Stopped() ? EndText(kBatchFailed, Tr(kBatchStopped))
                                                : std::string(Tr(kBatchFailed)));
                result = 1;
            } else {
                wrote(SetFile::BatchFile);
            }
        }
        if (files.restoreList && !job.LeavesOut(TravelFile::RestoreList)) {
            writing = members.Name(SetFile::RestoreList);
            if (job.WriteRestoreList() != 0) {
                ShowMessage(host, job.Stopped() ? EndText(kListFailed, Tr(kListStopped))
                                                : std::string(Tr(kListFailed)));
                result = 1;
            } else {
                wrote(SetFile::RestoreList);
            }
        }
        // A name the batch file or the list cannot carry: the set is made without it, and said so.
        if (!job.LeftOutNote().empty()) {
            ShowMessage(host, job.LeftOutNote());
        }
        // After the two files that travel (a disk that fills up with recovery data keeps them), and
        // before the checksum file, which names the recovery files too.
        if (files.recoveryPieces > 0) {
            const std::vector<std::string> names = job.RecoveryNames();
            writing = names.empty() ? std::string() : names.front();
            if (WriteSplitRecovery(host, job, files.recoveryPieces,
                                   recoveryData ? &*recoveryData : nullptr) != 0) {
                ShowMessage(host, Tr(kRecoveryFailed));
                result = 1;
            } else if (!names.empty()) {
                written.push_back(names.size() == 1 ? names.front()
                                                    : Format(Tr(split_text::kPieceSpan),
                                                             {names.front(), names.back()}));
            }
        }
        if (files.checksumFile) {
            writing = members.Name(SetFile::SumFile);
            if (job.WriteSumFile() != 0) {
                ShowMessage(host, Tr(kSumFailed));
                result = 1;
            } else {
                wrote(SetFile::SumFile);
            }
        }
        if (files.shJoiner) {
            writing = members.Name(SetFile::ShFile);
            if (job.WriteShFile() != 0) {
                ShowMessage(host, Tr(kShFailed));
                result = 1;
            } else {
                wrote(SetFile::ShFile);
            }
        }
        // A split whose pieces are whole but not every file beside them: which files there are.
        if (result != 0 && CurrentLanguage() == Language::English) {
            std::string files = job.PieceSpan(job.PiecesWritten());
            for (const std::string& name : written) {
                files += ", " + name;
            }
            ShowMessage(host, Format(Tr(kFilesWritten), {files}));
        }
    } catch (const CFileException& error) {
        // A write that failed (a full disk, ulimit -f): in English its report and what is there
        // now; the Japanese program reports the error alone, as it always did.
        if (CurrentLanguage() != Language::English) {
            throw;
        }
        ShowFailure(host, FailureOf(error));
        ShowMessage(host, SplitLeftText(job, piecesDone, written, writing));
        return 1;
    }
    // Success is said only of files that a power cut now would not take away.
    job.MakeDurable();
    return result;
}

namespace {

// restore --stdout: the pieces of a list or of a first piece's set, each checked, to standard
// output.
int RestoreToStandardOutput(UiHost& host, const RestoreRequest& request, const std::string& list) {
    auto failed = [&](std::int64_t streamed) {
        if (streamed > 0) {
            ShowMessage(host, Format(Tr(kStreamedBeforeTheEnd), {Itoa(streamed)}));
        }
        ShowMessage(host, Tr(kRestoreFailed));
        return 1;
    };
    CFolderLock folderLock;
    if (JoinsFromFirstPiece(list)) {
        if (!HoldSetFolder(host, folderLock, list, CFolderLock::Kind::Shared)) {
            ShowMessage(host, Tr(kRestoreFailed));
            return 1;
        }
        CJoinJob job(host, list, TidyFolder(request.folder), request.confirmEach ? 1 : 0);
        job.ToStream(STDOUT_FILENO);
        return job.Restore() != 0 ? failed(job.StreamedBytes()) : 0;
    }
    const std::string dest = RestoreDestination(request.folder, list);
    if (!HoldSetFolder(host, folderLock, dest, CFolderLock::Kind::Shared)) {
        ShowMessage(host, Tr(kRestoreFailed));
        return 1;
    }
    CRestoreJob job(host, list, dest, request.confirmEach ? 1 : 0);
    job.ToStream(STDOUT_FILENO);
    return job.Restore() != 0 ? failed(job.StreamedBytes()) : 0;
}

}  // namespace

int ExecuteRestore(UiHost& outer, const RestoreRequest& request) {
    // The recovery files' phases and the join in one bar, and a Stop between them not lost.
    CJobPhases host(outer);
    const std::string list = ChosenPath(request.path);
    if (list.empty()) {
        ShowMessage(host, Tr(kNoFile));
        return 1;
    }
    // A restore that removes its set afterwards changes the folder as a split does: alone, so
    // that no other job reads the pieces while they go, and two such restores do not take each
    // other's pieces away and both fail.
    const CFolderLock::Kind kind =
        request.removePieces ? CFolderLock::Kind::Alone : CFolderLock::Kind::Shared;
    const std::int32_t confirmEach = request.confirmEach ? 1 : 0;
    CFolderLock folderLock;
    if (request.toStandardOutput) {
        host.Plan({{JobPhase::Join, 1}});  // the join alone: no repair is offered
        return RestoreToStandardOutput(host, request, list);
    }
    if (JoinsFromFirstPiece(list)) {
        if (!HoldSetFolder(host, folderLock, list, kind)) {
            ShowMessage(host, Tr(kRestoreFailed));
            return 1;
        }
        host.Plan(RestorePhases(list, list, /*fromFirstPiece=*/true));
        // As beside a list: recovery files that can rebuild what is bad are offered first.
        if (OfferRepairBeforeJoin(host, list) == RepairOffer::Stopped) {
            ShowMessage(host, EndText(kRestoreFailed, Tr(kRepairStopped)));
            return 1;
        }
        CJoinJob job(host, list, TidyFolder(request.folder), confirmEach);
        const std::int32_t ended = RestoreEnded(host, [&] { return job.Restore(); });
        if (ended == kFileErrorShown) {
            return 1;
        }
        if (ended != 0) {
            std::string text = Tr(kRestoreFailed);
            if (job.Stopped()) {
                text = EndText(kRestoreFailed, Tr(kRestoreStopped));
            } else if (!job.KeptExisting().empty()) {
                text = EndText(kRestoreFailed, Format(Tr(kKeptExisting), {job.KeptExisting()}));
            }
            ShowMessage(host, text);
            return 1;
        }
        return RemoveIfAsked(host, request, job);
    }
    const std::string dest = RestoreDestination(request.folder, list);
    if (!HoldSetFolder(host, folderLock, dest, kind)) {
        ShowMessage(host, Tr(kRestoreFailed));
        return 1;
    }
    host.Plan(RestorePhases(list, dest, /*fromFirstPiece=*/false));
    // Recovery files beside a damaged set: the repair is offered first; without them, or on
    // No, the restore runs as it always did.
    if (OfferRepairBeforeRestore(host, list, dest) == RepairOffer::Stopped) {
        ShowMessage(host, EndText(kRestoreFailed, Tr(kRepairStopped)));
        return 1;
    }
    CRestoreJob job(host, list, dest, confirmEach);
    const std::int32_t ended = RestoreEnded(host, [&] { return job.Restore(); });
    if (ended == kFileErrorShown) {
        return 1;
    }
    if (ended != 0) {
        ShowMessage(host, job.Stopped() ? EndText(kRestoreFailed, Tr(kRestoreStopped))
                                        : std::string(Tr(kRestoreFailed)));
        return 1;
    }
    return RemoveIfAsked(host, request, job);
}

int Execute(UiHost& host, const OptionStore& store, const std::string& inputPath, JobKind kind) {
    if (kind == JobKind::Split) {
        return ExecuteSplit(host, inputPath, LoadSplitOptions(host, store));
    }
    return ExecuteRestore(host, inputPath, LoadRestoreOptions(host, store));
}

}  // namespace zelto
