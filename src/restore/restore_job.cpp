#include "restore/restore_job.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <memory>
#include <optional>

#include "platform/file.h"
#include "platform/folder_trust.h"
#include "platform/numbers.h"
#include "platform/replacing_file.h"
#include "platform/shell_word.h"
#include "progress/job_progress_dlg.h"
#include "restore/join_engine.h"
#include "restore/listed_pieces.h"
#include "restore/output_room.h"
#include "restore/own_set_files.h"
#include "restore/piece_reading.h"
#include "restore/restore_messages.h"
#include "restore/set_repair_step.h"
#include "restore/set_sums.h"
#include "restore/stdout_sink.h"
#include "set/restore_list.h"
#include "set/set_members.h"
#include "set/sum_file.h"
#include "split/split_job.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

// What one run holds: the list, the output and the progress window. Every member releases
// itself, so each way out of Restore, an exception included, closes the files, removes the
// unfinished output, takes the window down (enabling the main window) and ends the wait cursor.
struct RestoreRun {
    explicit RestoreRun(UiHost& host) : progress(host) {}

    CStdioFile list;
    CReplacingFile output;
    CJobProgressDlg progress;
    std::unique_ptr<WaitCursor> waitCursor;
};

// The first of the pieces read whose digest is not the checksum file's, read once more: the
// whole file did not match. None when each is as the file says (they are in a wrong order).
std::optional<std::string> FirstDamaged(const std::string& folder,
                                        const std::vector<RemovableFile>& pieces,
                                        const SumFileDigests& sums) {
    for (const RemovableFile& piece : pieces) {
        Sha256Digest digest{};
        const std::optional<Sha256Digest>* expected = sums.Find(piece.path.substr(folder.size()));
        if (ReadPiece(piece.path, digest) != PieceState::Sound || !expected ||
            *expected != digest) {
            return piece.path;
        }
    }
    return std::nullopt;
}

}  // namespace

void CRestoreJob::RecordSetFilesBeside(const std::string& folder, const std::string& sumPath) {
    // By the names the split gives them: the list itself, whatever its name, the checksum file,
    // the batch file, sh joiner and recovery files, never a file that only starts like them.
    // Each recorded now, before its bytes are looked at: one changed after is kept with a box.
    const SetMembers members(m_list.GetName());
    m_sumPath = sumPath;
    m_batchPath = folder + members.Name(SetFile::BatchFile);
    m_shPath = folder + members.Name(SetFile::ShFile);
    m_beside.clear();
    for (const std::string& path : {m_list.GetPath(), sumPath, m_batchPath, m_shPath}) {
        if (std::optional<RemovableFile> now = RemovableNow(path)) {
            m_beside.push_back(*now);
        }
    }
    m_recoveryPaths = FindSplitRecoveryFiles(folder, m_list.GetName());
    for (const std::string& path : m_recoveryPaths) {
        if (std::optional<RemovableFile> now = RemovableNow(path)) {
            m_beside.push_back(*now);
        }
    }
}

std::vector<RemovableFile> CRestoreJob::FilesToRemove() const {
    // Of the files beside, the batch file, sh joiner and recovery files only when their bytes
    // show the split wrote them for this set: a split told to write none of them leaves a
    // user's own file of such a name as it was. Looked at here, for a removal only.
    std::vector<RemovableFile> files = m_removable;
    const std::vector<std::string> ownRecovery = TheSetsRecoveryFiles(m_recoveryPaths, m_sumPath);
    for (const RemovableFile& file : m_beside) {
        const std::string& path = file.path;
        bool own = true;  // the list and the checksum file that proved the set
        if (path == m_batchPath) {
            own = IsTheSetsBatchFile(path, m_list.GetPath());
        } else if (path == m_shPath) {
            own = m_whole && IsTheSetsShJoiner(path, *m_whole);
        } else if (path != m_list.GetPath() && path != m_sumPath) {
            own = std::ranges::find(ownRecovery, path) != ownRecovery.end();
        }
        if (own) {
            files.push_back(file);
        }
    }
    return files;
}

CRestoreJob::CRestoreJob(UiHost& host, const std::string& listPath, const std::string& destPath,
                         std::int32_t confirmEach)
    : m_host(host), m_confirmEach(confirmEach) {
    m_list.SetPath(listPath);
    m_dest.SetPath(destPath);
}

std::string CRestoreJob::Folder() const {
    return m_dest.GetDrive() + m_dest.GetDir();
}

bool CRestoreJob::AskToStop(const std::string& question) {
    m_stopped =
        m_confirmEach == 1 && ConfirmStop(m_host, question, Tr(restore_text::kStopQuestion));
    return m_stopped;
}

void CRestoreJob::ShowDamagedPiece(const std::string& name) {
    ShowFailure(m_host,
                {Format(Tr(m_streamFd >= 0 ? restore_text::kPieceDamagedNotSent
                                           : restore_text::kPieceDamagedNamed),
                        {name, "SHA-256", "zelto-cli verify " + ShellWord(m_list.GetPath())})});
}

void CRestoreJob::ShowWithPath(const char* reason, const std::string& path) {
    ShowFailure(m_host, {reason, path});
}

bool CRestoreJob::CheckPieces(const std::string& outputName, const SumFileDigests* sums,
                              std::uint64_t& size) {
    size = 0;
    const std::string output = m_output.GetPath();
    if (output == m_list.GetPath() || SameFile(output, m_list.GetPath())) {
        ShowWithPath(Tr(restore_text::kOutputIsInput), output);
        return false;
    }
    // A second reader over the same list, so that the pieces need not be held in memory. It
    // looks at exactly the lines that the copy loop will read and stops where that loop would.
    CListedPieces pieces;
    if (!pieces.Open(m_list.GetPath())) {
        ShowWithPath(Tr(restore_text::kListOpenFailed), m_list.GetPath());
        return false;
    }
    const CFolderTrust trust(Folder());
    // A split never writes a list of no pieces: a count below 1 (a cut-off or damaged line
    // reads as 0) would put an empty file in place of the output.
    if (pieces.Count() < 1) {
        ShowWithPath(Tr(restore_text::kNotAList), m_list.GetPath());
        return false;
    }
    std::string line;
    while (pieces.Next(line)) {
        std::optional<std::string> name = BareNameToUtf8(line);
        if (!name) {
            // Also the first line past the end, when the count is larger than the names: the
            // folder is shown then ("./" for the current one, never an empty line).
            const std::string path = Folder() + NameForMessage(line);
            ShowWithPath(Tr(restore_text::kPieceOpenFailed), path.empty() ? "./" : path);
            return false;
        }
        const std::string path = Folder() + *name;
        if (*name == outputName || SameFile(output, path)) {
            ShowWithPath(Tr(restore_text::kOutputIsInput), output);
            return false;
        }
        // Pieces are read only as what they are: a symbolic link (to /etc/shadow, to a file
        // that lies about its size) is no piece, and neither is a stranger's file in a sticky
        // folder.
        if (!IsRegularFile(path, /*followLinks=*/false)) {
            ShowFailure(m_host, PieceOpenFailure(path, errno));
            return false;
        }
        if (!trust.Trusted(path)) {
            ShowWithPath(Tr(restore_text::kStrangersPiece), path);
            return false;
        }
        if (sums && !sums->Names(*name)) {
            ShowWithPath(Tr(restore_text::kNotInSumFile), path);
            return false;
        }
        if (sums && !*sums->Find(*name)) {
            m_twoDigests = true;
        }
        if (struct stat status; ::lstat(path.c_str(), &status) == 0) {
            size += static_cast<std::uint64_t>(status.st_size);
        }
    }
    // A checksum file that does not vouch for every piece and the whole file cannot prove the
    // result: a damaged or foreign one never lets an unchecked file through.
    if (sums && !sums->Names(outputName)) {
        ShowWithPath(Tr(restore_text::kNotInSumFile), output);
        return false;
    }
    return true;
}

bool CRestoreJob::CheckOutputName() {
    // The name comes from the list: a symbolic link of that name is never replaced or followed,
    // and only a regular file is ever replaced.
    if (!OutputNameUsable(m_output.GetPath())) {
        ShowWithPath(Tr(restore_text::kOutputCreateFailed), m_output.GetPath());
        return false;
    }
    return true;
}

std::int32_t CRestoreJob::Restore() {
    m_proven = false;
    m_stopped = false;
    m_twoDigests = false;
    m_removable.clear();
    m_beside.clear();
    RestoreRun run(m_host);
    const std::string folder = Folder();

    if (AskToStop(Tr(restore_text::kStart))) {
        return 1;
    }
    if (!run.list.Open(m_list.GetPath(), CFile::modeRead | CFile::noFollow)) {
        ShowWithPath(Tr(restore_text::kListOpenFailed), m_list.GetPath());
        return 1;
    }
    std::string line;
    run.list.ReadString(line);
    if (!IsRestoreListMagic(line)) {
        ShowWithPath(Tr(restore_text::kNotAList), m_list.GetPath());
        return 1;
    }

    run.list.ReadString(line);
    std::optional<std::string> outputName = BareNameToUtf8(line);
    m_output.SetPath(folder + (outputName ? *outputName : NameForMessage(line)));
    if (!outputName) {
        ShowWithPath(Tr(restore_text::kOutputCreateFailed), m_output.GetPath());
        return 1;
    }
    SumFileDigests sums;
    const std::string sumPath = folder + SetMembers(m_list.GetName()).Name(SetFile::SumFile);
    const SumFileStatus sumStatus = ReadSetSums(m_list.GetPath(), *outputName, sumPath, sums);
    if (sumStatus == SumFileStatus::Unreadable) {
        ShowWithPath(Tr(restore_text::kSumFileUnreadable), sumPath);
        return 1;
    }
    const bool checking = sumStatus == SumFileStatus::Read;
    const bool streaming = m_streamFd >= 0;
    std::uint64_t outputSize = 0;
    if (!CheckPieces(*outputName, checking ? &sums : nullptr, outputSize)) {
        return 1;
    }
    // Out to a stream, the output's name and folder play no part.
    if (!streaming && (!CheckOutputName() ||
                       !OutputHasRoom(m_host, folder, m_output.GetPath(), outputSize, folder))) {
        return 1;
    }
    if (!streaming && !run.output.Create(folder, m_output.GetPath(),
                                         CReplacingFile::Naming::UnnamedWherePossible)) {
        ShowWithPath(Tr(restore_text::kOutputCreateFailed), m_output.GetPath());
        return 1;
    }
    run.list.ReadString(line);
    // 64 bits, so that counting a negative count further down never overflows.
    std::int64_t remaining = Atoi(line);

    run.progress.Create();
    run.progress.SetPhase(JobPhase::Join);
    run.progress.SetRange(0, static_cast<std::int32_t>(remaining));
    run.progress.SetStep(1);
    run.waitCursor = std::make_unique<WaitCursor>(m_host);
    // A Stop given before this phase (during the repair's last steps, or between it and the
    // restore) is taken before a piece is read; the unfinished output goes with the run.
    if (run.progress.PollCancel() && AskYesNo(m_host, Tr(restore_text::kStopQuestion))) {
        m_stopped = true;
        return 1;
    }

    // The whole file's digest proves every byte: a piece's own is taken only where a line of
    // the checksum file cannot match (two digests for one name), so that the checked restore
    // costs one SHA-256 stream; a damaged piece is then named after the whole failed.
    const DigestKinds sha256 = checking ? DigestKinds::Of(DigestKind::Sha256) : DigestKinds();
    // Out to a stream, every piece is checked on its own before its bytes go.
    JoinEngine engine(folder, m_twoDigests || streaming ? sha256 : DigestKinds(), sha256);
    ReplacingFileSink fileSink(run.output);
    std::unique_ptr<SpoolSink> spool;
    if (streaming) {
        spool = std::make_unique<SpoolSink>(m_streamFd);
    }
    JoinSink& sink = spool ? static_cast<JoinSink&>(*spool) : fileSink;
    std::vector<RemovableFile> piecesRead;
    const std::string outputShortName = m_output.GetName() + m_output.GetExt();
    bool stopped = false;
    // The names of the pieces given to the engine and not heard of yet, for the checksum file.
    std::deque<std::optional<std::string>> given;
    auto next = [&]() -> std::optional<JoinEngine::Piece> {
        if (remaining == 0 || AskToStop(Tr(restore_text::kReadListQuestion))) {
            stopped = remaining != 0;
            return std::nullopt;
        }
        --remaining;
        run.list.ReadString(line);
        std::optional<std::string> pieceName = BareNameToUtf8(line);
        m_piece.SetPath(folder + (pieceName ? *pieceName : NameForMessage(line)));
        if (AskToStop(Format(Tr(restore_text::kPieceQuestion), {m_piece.GetPath()}))) {
            stopped = true;
            return std::nullopt;
        }
        run.progress.SetStatusText(Tr(restore_text::kStatus), m_piece.GetName() + m_piece.GetExt(),
                                   outputShortName);
        given.push_back(pieceName);
        return JoinEngine::Piece{m_piece.GetPath(), -1, pieceName.has_value()};
    };
    auto onPiece = [&](const JoinEngine::Report& report) {
        const std::optional<std::string> pieceName = given.front();
        given.pop_front();
        switch (report.end) {
            case JoinEngine::End::Read:
                break;
            case JoinEngine::End::IsTheOutput:
                ShowWithPath(Tr(restore_text::kOutputIsInput), report.path);
                return false;
            case JoinEngine::End::SizeChanged:
                ShowWithPath(Tr(restore_text::kPieceSizeChanged), report.path);
                return false;
            case JoinEngine::End::Changed:
                ShowWithPath(Tr(restore_text::kPieceChanged), report.path);
                return false;
            case JoinEngine::End::NotTrusted:
                ShowWithPath(Tr(restore_text::kStrangersPiece), report.path);
                return false;
            default:
                ShowFailure(m_host, PieceOpenFailure(report.path, report.error));
                return false;
        }
        piecesRead.push_back(RemovableFrom(report.path, report.status));
        if (checking && (m_twoDigests || streaming)) {
            const std::optional<Sha256Digest>* expected = sums.Find(*pieceName);
            if (!expected) {
                // Checked ahead; only a list changed since then gets here.
                ShowWithPath(Tr(restore_text::kNotInSumFile), report.path);
                return false;
            }
            if (*expected != report.digests.sha256) {
                ShowDamagedPiece(*pieceName);
                return false;
            }
        }
        if (spool) {
            spool->Release(report.status.st_size);
        }
        if (run.progress.PollCancel() && AskYesNo(m_host, Tr(restore_text::kStopQuestion))) {
            stopped = m_stopped = true;
            return false;
        }
        run.progress.StepIt();
        run.waitCursor->Restore();
        return true;
    };
    auto keepAlive = [&](std::int64_t done, std::int64_t size) {
        run.progress.KeepAlive(done, size);
    };
    const bool ran = engine.Run(&sink, next, onPiece, keepAlive);
    if (spool) {
        m_streamed = spool->Sent();
    }
    if (!ran || stopped) {
        return 1;
    }
    if (streaming) {
        run.waitCursor.reset();
        const std::optional<Sha256Digest>* expected = checking ? sums.Find(*outputName) : nullptr;
        if (checking && (!expected || *expected != engine.Whole().sha256)) {
            ShowWithPath(Tr(restore_text::kStreamWholeDamaged), m_output.GetPath());
            return 1;
        }
        return 0;
    }
    if (checking) {
        // Its line was checked ahead, with the pieces.
        const std::optional<Sha256Digest>* expected = sums.Find(*outputName);
        if (!expected || *expected != engine.Whole().sha256) {
            if (std::optional<std::string> piece = FirstDamaged(folder, piecesRead, sums)) {
                ShowDamagedPiece(piece->substr(folder.size()));
            } else {
                ShowWithPath(Tr(restore_text::kPieceDamaged), m_output.GetPath());
            }
            return 1;
        }
    }
    run.waitCursor.reset();
    if (!run.output.Commit()) {
        ShowWithPath(Tr(restore_text::kOutputCreateFailed), m_output.GetPath());
        return 1;
    }
    // The checksum file named every piece and the whole, and all matched.
    m_proven = checking;
    m_removable = std::move(piecesRead);
    m_whole = checking ? std::optional(engine.Whole().sha256) : std::nullopt;
    RecordSetFilesBeside(folder, sumPath);
    return 0;
}

}  // namespace zelto
