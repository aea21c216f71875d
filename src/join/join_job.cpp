#include "join/join_job.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <limits>
#include <memory>

#include "join/check_hasher.h"
#include "join/join_messages.h"
#include "join/piece_set.h"
#include "join/set_checks.h"
#include "platform/copy_buffer.h"
#include "platform/file.h"
#include "platform/path_parts.h"
#include "platform/replacing_file.h"
#include "progress/job_progress_dlg.h"
#include "restore/output_room.h"
#include "restore/restore_messages.h"
#include "set/foreign_volume.h"
#include "split/split_job.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

// What one run holds; every member releases itself on every way out, as for the restore.
struct JoinRun {
    explicit JoinRun(UiHost& host) : progress(host) {}

    CopyBuffer buffer;
    CReplacingFile output;
    CFile piece;
    CJobProgressDlg progress;
    std::unique_ptr<WaitCursor> waitCursor;
};

// True when every digest given for the bytes is the one computed.
bool Matches(const std::vector<Expectation>& expected, const CheckHasher& hasher) {
    return std::ranges::all_of(expected, [&](const Expectation& e) {
        return e.digest && *e.digest == hasher.Result(e.kind);
    });
}

// Reads the open piece to exactly `size` bytes, a buffer at a time, each handed to `take` with the
// bytes read so far; false when it gives more or fewer, or was written to meanwhile. Read errors
// throw CFileException.
bool ReadExactly(CFile& piece, std::int64_t size, char* buffer,
                 const std::function<void(const char*, std::size_t, std::int64_t)>& take) {
    for (std::int64_t done = 0;;) {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(size - done, static_cast<std::int64_t>(kCopyBufferSize)));
        // One byte more must not come.
        const std::size_t got = piece.Read(buffer, want == 0 ? 1 : want);
        if (want == 0 ? got != 0 : got < want) {
            return false;
        }
        if (want == 0) {
            return piece.ChangeSinceOpen() == CFile::Change::None;
        }
        done += static_cast<std::int64_t>(got);
        take(buffer, got, done);
    }
}

// The kinds of digest the check files give for the pieces and for the whole file.
void WantWhatTheChecksGive(const SetChecks& checks, CheckHasher& pieceHasher,
                           CheckHasher& wholeHasher) {
    for (const auto& [name, expected] : checks.pieces) {
        for (const Expectation& e : expected) {
            pieceHasher.Want(e.kind);
        }
    }
    for (const Expectation& e : checks.whole) {
        wholeHasher.Want(e.kind);
    }
}

}  // namespace

CJoinJob::CJoinJob(UiHost& host, const std::string& firstPiecePath, const std::string& destFolder,
                   std::int32_t confirmEach)
    : m_host(host),
      m_firstPiece(firstPiecePath),
      m_destFolder(destFolder),
      m_confirmEach(confirmEach) {}

bool CJoinJob::AskToStop(const std::string& question) {
    m_stopped =
        m_confirmEach == 1 && ConfirmStop(m_host, question, Tr(restore_text::kStopQuestion));
    return m_stopped;
}

void CJoinJob::ShowWithPath(const char* reason, const std::string& path) {
    ShowFailure(m_host, {reason, path});
}

std::optional<CJoinJob::FoundSet> CJoinJob::Find() {
    const PathParts given = SplitPath(m_firstPiece);
    const bool namedLikeAPiece = !PieceNaming::ForFirstPiece(given.name + given.extension).empty();
    switch (ForeignVolumeOf(m_firstPiece, namedLikeAPiece)) {
        case ForeignVolume::Rar:
            ShowWithPath(Tr(join_text::kRarVolume), m_firstPiece);
            return std::nullopt;
        case ForeignVolume::SplitZip:
            ShowWithPath(Tr(join_text::kSplitZip), m_firstPiece);
            return std::nullopt;
        case ForeignVolume::None:
            break;
    }

    SetFinding found = FindPieceSet(m_firstPiece);
    switch (found.problem) {
        case SetProblem::None:
            break;
        case SetProblem::NotAFirstPiece:
            ShowWithPath(Tr(join_text::kNotAFirstPiece), found.path);
            return std::nullopt;
        case SetProblem::NotTheFirst:
            ShowWithPath(Tr(join_text::kNotTheFirst), found.path);
            return std::nullopt;
        case SetProblem::FirstMissing:
            ShowWithPath(Tr(join_text::kFirstMissing), found.path);
            return std::nullopt;
        case SetProblem::Unfinished:
            ShowWithPath(Tr(join_text::kUnfinished), found.path);
            return std::nullopt;
        case SetProblem::Gap:
            ShowWithPath(Tr(join_text::kGap), found.path);
            return std::nullopt;
        case SetProblem::NotRegular:
            ShowWithPath(Tr(restore_text::kPieceOpenFailed), found.path);
            return std::nullopt;
        case SetProblem::UnequalSizes:
            ShowWithPath(Tr(join_text::kUnequalSizes), found.path);
            return std::nullopt;
        case SetProblem::FolderUnreadable:
            ShowWithPath(Tr(join_text::kFolderUnreadable), found.path);
            return std::nullopt;
    }
    const PieceSet& set = *found.set;

    ChecksFinding read = ReadSetChecks(set);
    switch (read.problem) {
        case ChecksProblem::None:
            break;
        case ChecksProblem::Unreadable:
            ShowWithPath(Tr(restore_text::kSumFileUnreadable), read.path);
            return std::nullopt;
        case ChecksProblem::MissingPiece:
            ShowWithPath(Tr(join_text::kMissingPiece), read.path);
            return std::nullopt;
        case ChecksProblem::NotInChecks:
            ShowWithPath(Tr(restore_text::kNotInSumFile), read.path);
            return std::nullopt;
        case ChecksProblem::BadOutputName:
            ShowWithPath(Tr(join_text::kBadOutputName), read.path);
            return std::nullopt;
        case ChecksProblem::SizeDiffers:
            ShowWithPath(Tr(join_text::kSizeDiffers), read.path);
            return std::nullopt;
    }
    return FoundSet{std::move(*found.set), std::move(read.checks)};
}

std::int32_t CJoinJob::Restore() {
    m_proven = false;
    m_stopped = false;
    m_keptExisting.clear();
    m_removable.clear();
    m_outputPath.clear();
    if (AskToStop(Tr(restore_text::kStart))) {
        return 1;
    }
    const std::optional<FoundSet> found = Find();
    if (!found) {
        return 1;
    }
    const PieceSet& set = found->set;
    const SetChecks& checks = found->checks;

    const std::string outFolder = m_destFolder.empty() ? set.folder : m_destFolder;
    const std::string outputPath = outFolder + checks.outputName;
    // The output must be none of the files it is built from.
    for (const PieceFile& piece : set.pieces) {
        if ((outFolder == set.folder && piece.name == checks.outputName) ||
            SameFile(outputPath, set.folder + piece.name)) {
            ShowWithPath(Tr(restore_text::kOutputIsInput), outputPath);
            return 1;
        }
    }
    for (const std::string& source : checks.sources) {
        if (source == outputPath || SameFile(outputPath, source)) {
            ShowWithPath(Tr(restore_text::kOutputIsInput), outputPath);
            return 1;
        }
    }
    struct stat status;
    const bool outputThere = ::lstat(outputPath.c_str(), &status) == 0;
    // Never a link or anything but a regular file of that name is replaced.
    if (outputThere && !S_ISREG(status.st_mode)) {
        ShowWithPath(Tr(restore_text::kOutputCreateFailed), outputPath);
        return 1;
    }
    // A name guessed from the pieces may be another file's, and so may a name a check file
    // gives (an e.iso.md5 naming notes.txt, a .CRC naming .profile joined into the home
    // folder): either is replaced only when asked.
    if (outputThere && !AskYesNo(m_host, Format(Tr(join_text::kReplaceQuestion), {outputPath}))) {
        m_keptExisting = outputPath;
        return 1;
    }

    std::uint64_t outputSize = 0;
    for (const PieceFile& piece : set.pieces) {
        outputSize += static_cast<std::uint64_t>(piece.size);
    }
    if (!OutputHasRoom(m_host, outFolder, outputPath, outputSize, set.folder)) {
        return 1;
    }

    JoinRun run(m_host);
    if (!run.output.Create(outFolder, outputPath, CReplacingFile::Naming::UnnamedWherePossible)) {
        ShowWithPath(Tr(restore_text::kOutputCreateFailed), outputPath);
        return 1;
    }
    run.buffer = MakeCopyBuffer(kCopyBufferSize);
    CheckHasher pieceHasher, wholeHasher;
    WantWhatTheChecksGive(checks, pieceHasher, wholeHasher);

    run.progress.Create();
    run.progress.SetRange(0, static_cast<std::int32_t>(std::min<std::size_t>(
                                 set.pieces.size(), std::numeric_limits<std::int32_t>::max())));
    run.progress.SetStep(1);
    run.waitCursor = std::make_unique<WaitCursor>(m_host);

    CFile& output = run.output.File();
    std::vector<RemovableFile> piecesRead;
    std::int64_t written = 0;
    for (const PieceFile& piece : set.pieces) {
        const std::string path = set.folder + piece.name;
        if (AskToStop(Format(Tr(restore_text::kPieceQuestion), {path}))) {
            return 1;
        }
        if (!run.piece.Open(path, CFile::modeRead | CFile::noFollow)) {
            ShowWithPath(Tr(restore_text::kPieceOpenFailed), path);
            return 1;
        }
        struct stat opened, built;
        if (::fstat(run.piece.Descriptor(), &opened) != 0 ||
            ::fstat(output.Descriptor(), &built) != 0) {
            ShowWithPath(Tr(restore_text::kPieceOpenFailed), path);
            return 1;
        }
        if (opened.st_dev == built.st_dev && opened.st_ino == built.st_ino) {
            ShowWithPath(Tr(restore_text::kOutputIsInput), path);
            return 1;
        }
        if (opened.st_size != piece.size) {
            ShowWithPath(Tr(restore_text::kPieceChanged), path);
            return 1;
        }
        piecesRead.push_back(RemovableFrom(path, opened));
        run.progress.SetStatusText(Tr(restore_text::kStatus), piece.name, checks.outputName);
        // Exactly the size looked at ahead, and not written to meanwhile: a piece that grows,
        // shrinks or is written over while read is caught.
        const bool whole =
            ReadExactly(run.piece, piece.size, run.buffer.get(),
                        [&](const char* bytes, std::size_t count, std::int64_t done) {
                            output.Write(bytes, count);
                            written += static_cast<std::int64_t>(count);
                            run.output.Written(written);
                            pieceHasher.Update(bytes, count);
                            wholeHasher.Update(bytes, count);
                            run.progress.KeepAlive(done, piece.size);
                        });
        if (!whole) {
            ShowWithPath(Tr(restore_text::kPieceChanged), path);
            return 1;
        }
        run.piece.Close();
        if (pieceHasher.Wants()) {
            pieceHasher.Finish();
            auto expected = checks.pieces.find(piece.name);
            if (expected != checks.pieces.end() && !Matches(expected->second, pieceHasher)) {
                ShowWithPath(Tr(restore_text::kPieceDamaged), path);
                return 1;
            }
        }
        if (run.progress.PollCancel() && AskYesNo(m_host, Tr(restore_text::kStopQuestion))) {
            m_stopped = true;
            return 1;
        }
        run.progress.StepIt();
        run.waitCursor->Restore();
    }
    if (wholeHasher.Wants()) {
        wholeHasher.Finish();
        if (!Matches(checks.whole, wholeHasher)) {
            ShowWithPath(Tr(restore_text::kPieceDamaged), outputPath);
            return 1;
        }
    }
    run.waitCursor.reset();
    if (!run.output.Commit()) {
        ShowWithPath(Tr(restore_text::kOutputCreateFailed), outputPath);
        return 1;
    }
    m_proven = checks.Proves(set);
    // Without a check file's word the pieces ran out here, which need not be where the set
    // ends (a split cut short in its last piece leaves a short one too): said, never taken as
    // proof.
    if (!m_proven) {
        ShowWithPath(Tr(join_text::kEndUnproven), set.folder + set.pieces.back().name);
    }
    m_outputPath = outputPath;
    m_removable = std::move(piecesRead);
    for (const std::string& file : checks.splitterFiles) {
        if (std::optional<RemovableFile> now = RemovableNow(file)) {
            m_removable.push_back(*now);
        }
    }
    return 0;
}

std::optional<SetCheckSummary> CJoinJob::Check(
    const std::function<void(const std::string& name, PieceState state)>& onPiece) {
    const std::optional<FoundSet> found = Find();
    if (!found) {
        return std::nullopt;
    }
    const PieceSet& set = found->set;
    const SetChecks& checks = found->checks;
    SetCheckSummary summary;
    summary.haveSums = !checks.sources.empty();
    summary.sumPath =
        summary.haveSums ? checks.sources.front() : set.folder + checks.outputName + ".sha256";
    CheckHasher pieceHasher, wholeHasher;
    WantWhatTheChecksGive(checks, pieceHasher, wholeHasher);
    const CopyBuffer buffer = MakeCopyBuffer(kCopyBufferSize);
    bool allRead = true;
    auto tell = [&](const std::string& name, PieceState state, std::int64_t& count) {
        ++count;
        onPiece(name, state);
    };
    for (const PieceFile& piece : set.pieces) {
        CFile file;
        if (!file.Open(set.folder + piece.name, CFile::modeRead | CFile::noFollow)) {
            allRead = false;
            if (errno == ENOENT) {
                tell(piece.name, PieceState::Missing, summary.missing);
            } else {
                tell(piece.name, PieceState::Unreadable, summary.unreadable);
            }
            continue;
        }
        // Exactly the size the set was found with, and nothing written to it meanwhile.
        bool read = file.SizeAtOpen() == piece.size;
        try {
            read = read && ReadExactly(file, piece.size, buffer.get(),
                                       [&](const char* bytes, std::size_t count, std::int64_t) {
                                           pieceHasher.Update(bytes, count);
                                           wholeHasher.Update(bytes, count);
                                       });
        } catch (const CFileException&) {
            read = false;
        }
        pieceHasher.Finish();
        if (!read) {
            allRead = false;
            tell(piece.name, PieceState::Unreadable, summary.unreadable);
            continue;
        }
        const auto expected = checks.pieces.find(piece.name);
        if (expected == checks.pieces.end()) {
            tell(piece.name, PieceState::Unchecked, summary.unchecked);
        } else if (Matches(expected->second, pieceHasher)) {
            tell(piece.name, PieceState::Sound, summary.sound);
        } else {
            tell(piece.name, PieceState::Damaged, summary.damaged);
        }
    }
    wholeHasher.Finish();
    if (!checks.Proves(set)) {
        summary.endUnproven = set.pieces.back().name;
    }
    if (allRead && !checks.whole.empty()) {
        if (Matches(checks.whole, wholeHasher)) {
            summary.wholeSound = true;
        } else {
            summary.wholeDamaged = true;
            ShowWithPath(Tr(restore_text::kPieceDamaged), set.folder + checks.outputName);
        }
    }
    return summary;
}

}  // namespace zelto
