#include "restore/restore_job.h"

#include <sys/stat.h>

#include <deque>
#include <memory>
#include <optional>

#include "platform/copy_buffer.h"
#include "platform/copy_hasher.h"
#include "platform/file.h"
#include "platform/numbers.h"
#include "platform/range_copy.h"
#include "platform/replacing_file.h"
#include "progress/job_progress_dlg.h"
#include "restore/listed_pieces.h"
#include "restore/output_room.h"
#include "restore/restore_messages.h"
#include "restore/set_repair_step.h"
#include "restore/set_sums.h"
#include "set/restore_list.h"
#include "set/set_members.h"
#include "set/sum_file.h"
#include "split/split_job.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

// What one run holds: the buffer (or the hashers' buffers), the files and the progress window.
// Every member releases itself, so each way out of Restore, an exception included, closes the
// files, removes the unfinished output, takes the window down (enabling the main window) and
// ends the wait cursor.
struct RestoreRun {
    explicit RestoreRun(UiHost& host) : progress(host) {}

    CopyBuffer buffer;
    std::unique_ptr<CopyHasher> hasher;
    RangeCopier copier;
    CStdioFile list;
    CReplacingFile output;
    CFile piece;
    CJobProgressDlg progress;
    std::unique_ptr<WaitCursor> waitCursor;
};

// A piece copied whose hash is still being taken, and what the checksum file says of it.
struct PendingCheck {
    std::string path;
    std::optional<Sha256Digest> expected;  // nullopt: two lines gave two digests
};

bool SameDescriptorFile(int a, int b) {
    struct stat sa, sb;
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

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
    // A split never writes a list of no pieces: a count below 1 (a cut-off or damaged line
    // reads as 0) would put an empty file in place of the output.
    if (pieces.Count() < 1) {
        ShowMessage(m_host, Tr(restore_text::kNotAList));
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
        // that lies about its size) is no piece.
        if (!IsRegularFile(path, /*followLinks=*/false)) {
            ShowWithPath(Tr(restore_text::kPieceOpenFailed), path);
            return false;
        }
        if (sums && !sums->Names(*name)) {
            ShowWithPath(Tr(restore_text::kNotInSumFile), path);
            return false;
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
    m_removable.clear();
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
        ShowMessage(m_host, Tr(restore_text::kNotAList));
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
    std::uint64_t outputSize = 0;
    if (!CheckPieces(*outputName, checking ? &sums : nullptr, outputSize) || !CheckOutputName() ||
        !OutputHasRoom(m_host, folder, m_output.GetPath(), outputSize, folder)) {
        return 1;
    }
    if (!run.output.Create(folder, m_output.GetPath(),
                           CReplacingFile::Naming::UnnamedWherePossible)) {
        ShowWithPath(Tr(restore_text::kOutputCreateFailed), m_output.GetPath());
        return 1;
    }
    if (checking) {
        run.hasher = std::make_unique<CopyHasher>(kHashSlotSize, /*hashWhole=*/true);
    } else {
        run.buffer = MakeCopyBuffer(kCopyBufferSize);
    }
    std::deque<PendingCheck> pending;
    // False after the boxes when a piece whose hash is done does not match.
    auto piecesMatch = [&](bool wait) {
        while (!pending.empty()) {
            std::optional<Sha256Digest> digest =
                wait ? run.hasher->WaitPart() : run.hasher->TakePart();
            if (!digest) {
                return true;
            }
            const PendingCheck check = pending.front();
            pending.pop_front();
            if (check.expected != digest) {
                ShowWithPath(Tr(restore_text::kPieceDamaged), check.path);
                return false;
            }
        }
        return true;
    };

    run.list.ReadString(line);
    // 64 bits, so that counting a negative count further down never overflows.
    std::int64_t remaining = Atoi(line);

    run.progress.Create();
    run.progress.SetRange(0, static_cast<std::int32_t>(remaining));
    run.progress.SetStep(1);
    run.waitCursor = std::make_unique<WaitCursor>(m_host);

    std::vector<RemovableFile> piecesRead;
    const std::string outputShortName = m_output.GetName() + m_output.GetExt();
    CFile& output = run.output.File();
    std::int64_t written = 0;
    while (remaining != 0) {
        if (AskToStop(Tr(restore_text::kReadListQuestion))) {
            return 1;
        }
        run.list.ReadString(line);
        std::optional<std::string> pieceName = BareNameToUtf8(line);
        m_piece.SetPath(folder + (pieceName ? *pieceName : NameForMessage(line)));
        if (AskToStop(Format(Tr(restore_text::kPieceQuestion), {m_piece.GetPath()}))) {
            return 1;
        }
        if (!pieceName || !run.piece.Open(m_piece.GetPath(), CFile::modeRead | CFile::noFollow)) {
            ShowWithPath(Tr(restore_text::kPieceOpenFailed), m_piece.GetPath());
            return 1;
        }
        // A piece reached through a link to the file being built would be read while it grows.
        if (SameDescriptorFile(run.piece.Descriptor(), output.Descriptor())) {
            ShowWithPath(Tr(restore_text::kOutputIsInput), m_piece.GetPath());
            return 1;
        }
        run.progress.SetStatusText(Tr(restore_text::kStatus), m_piece.GetName() + m_piece.GetExt(),
                                   outputShortName);
        // No further than the size the piece had when opened: a file that lies about its size
        // (a "regular" /proc file of size 0 that reads for ever) would fill the disk.
        struct stat pieceStatus {};
        if (::fstat(run.piece.Descriptor(), &pieceStatus) == 0) {
            piecesRead.push_back(RemovableFrom(m_piece.GetPath(), pieceStatus));
        }
        const std::int64_t pieceSize = run.piece.SizeAtOpen();
        std::int64_t pieceOffset = 0;  // the bytes of the piece copied so far
        while (pieceOffset < pieceSize) {
            const std::size_t chunk = checking ? kHashSlotSize : kCopyBufferSize;
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(pieceSize - pieceOffset, static_cast<std::int64_t>(chunk)));
            char* buffer = checking ? run.hasher->Space(want) : run.buffer.get();
            // With the hashes, the bytes hashed are the very bytes written.
            std::size_t got = run.copier.Copy(
                run.piece, pieceOffset, output, written, want, buffer,
                checking ? RangeCopier::Bytes::AsWritten : RangeCopier::Bytes::NotNeeded);
            if (got == 0) {
                break;
            }
            pieceOffset += static_cast<std::int64_t>(got);
            written += static_cast<std::int64_t>(got);
            run.output.Written(written);
            if (checking) {
                run.hasher->Add(got);
            }
            run.progress.KeepAlive(pieceOffset, pieceSize);
        }
        // Fewer bytes than its size, or more: the piece changed while read, or lies.
        char more;
        if (pieceOffset != pieceSize || ReadAt(run.piece, pieceOffset, &more, 1) != 0) {
            ShowWithPath(Tr(restore_text::kPieceSizeChanged), m_piece.GetPath());
            return 1;
        }
        // Written to in place while it was read: what was copied is no longer the piece.
        if (run.piece.ChangeSinceOpen() != CFile::Change::None) {
            ShowWithPath(Tr(restore_text::kPieceChanged), m_piece.GetPath());
            return 1;
        }
        if (checking) {
            run.hasher->EndPart();
            const std::optional<Sha256Digest>* expected = sums.Find(*pieceName);
            if (!expected) {
                // Checked ahead; only a list changed since then gets here.
                ShowWithPath(Tr(restore_text::kNotInSumFile), m_piece.GetPath());
                return 1;
            }
            pending.push_back({m_piece.GetPath(), *expected});
            if (!piecesMatch(false)) {
                return 1;
            }
        }
        if (run.progress.PollCancel() && AskYesNo(m_host, Tr(restore_text::kStopQuestion))) {
            m_stopped = true;
            return 1;
        }
        run.progress.StepIt();
        run.waitCursor->Restore();
        --remaining;
        run.piece.Close();
    }
    if (checking) {
        const Sha256Digest whole = run.hasher->Finish();
        if (!piecesMatch(true)) {
            return 1;
        }
        // Its line was checked ahead, with the pieces.
        const std::optional<Sha256Digest>* expected = sums.Find(*outputName);
        if (!expected || *expected != whole) {
            ShowWithPath(Tr(restore_text::kPieceDamaged), m_output.GetPath());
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
    // The set's own files, by the names the split gives them: the list itself, whatever its
    // name, the other files beside it and the recovery files, never a file that only starts
    // like them.
    const SetMembers members(m_list.GetName());
    std::vector<std::string> setFiles = {m_list.GetPath()};
    for (SetFile file : kSetFiles) {
        if (file != SetFile::RestoreList) {
            setFiles.push_back(folder + members.Name(file));
        }
    }
    for (const std::string& path : setFiles) {
        if (std::optional<RemovableFile> now = RemovableNow(path)) {
            m_removable.push_back(*now);
        }
    }
    for (const std::string& path : FindSplitRecoveryFiles(folder, m_list.GetName())) {
        if (std::optional<RemovableFile> now = RemovableNow(path)) {
            m_removable.push_back(*now);
        }
    }
    return 0;
}

}  // namespace zelto
