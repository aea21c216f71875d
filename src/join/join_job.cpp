#include "join/join_job.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <limits>
#include <memory>

#include "join/join_messages.h"
#include "join/piece_set.h"
#include "join/set_checks.h"
#include "platform/file.h"
#include "platform/path_parts.h"
#include "platform/replacing_file.h"
#include "platform/shell_word.h"
#include "progress/job_progress_dlg.h"
#include "restore/join_engine.h"
#include "restore/output_room.h"
#include "restore/restore_messages.h"
#include "restore/stdout_sink.h"
#include "set/foreign_volume.h"
#include "split/split_job.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

// What one run holds; every member releases itself on every way out, as for the restore.
struct JoinRun {
    explicit JoinRun(UiHost& host) : progress(host) {}

    CReplacingFile output;
    CJobProgressDlg progress;
    std::unique_ptr<WaitCursor> waitCursor;
};

// True when every digest given for the bytes is the one computed.
bool Matches(const std::vector<Expectation>& expected, const Digests& digests) {
    return std::ranges::all_of(expected, [&](const Expectation& e) {
        return e.digest && *e.digest == digests.Bytes(e.kind);
    });
}

// The kinds of digest the check files give for the pieces and for the whole file.
void WantWhatTheChecksGive(const SetChecks& checks, DigestKinds& pieceKinds,
                           DigestKinds& wholeKinds) {
    for (const auto& [name, expected] : checks.pieces) {
        for (const Expectation& e : expected) {
            pieceKinds.Add(e.kind);
        }
    }
    for (const Expectation& e : checks.whole) {
        wholeKinds.Add(e.kind);
    }
}

// The set's pieces in join order, each with the size it was found with.
JoinEngine::Next PiecesOf(const PieceSet& set, std::size_t& at) {
    at = 0;
    return [&set, &at]() -> std::optional<JoinEngine::Piece> {
        if (at == set.pieces.size()) {
            return std::nullopt;
        }
        const PieceFile& piece = set.pieces[at++];
        return JoinEngine::Piece{set.folder + piece.name, piece.size};
    };
}

// Whether the check files' digests of the whole file prove a join by themselves: they give one,
// and no line for a piece is one that cannot match (two digests for one name).
bool WholeProves(const SetChecks& checks) {
    const auto definite = [](const Expectation& e) { return e.digest.has_value(); };
    return !checks.whole.empty() && std::ranges::all_of(checks.whole, definite) &&
           std::ranges::all_of(checks.pieces, [&](const auto& piece) {
               return std::ranges::all_of(piece.second, definite);
           });
}

// The first piece whose digests are not the check files', read once more: the whole file did
// not match. None when each is as the files say (they are in a wrong order, or none is named).
std::optional<std::string> FirstDamaged(const PieceSet& set, const SetChecks& checks,
                                        DigestKinds pieceKinds) {
    JoinEngine engine(set.folder, pieceKinds, {});
    std::optional<std::string> damaged;
    std::size_t at = 0;
    engine.Run(nullptr, PiecesOf(set, at), [&](const JoinEngine::Report& report) {
        const auto expected = checks.pieces.find(set.pieces[report.index].name);
        if (report.end != JoinEngine::End::Read ||
            (expected != checks.pieces.end() && !Matches(expected->second, report.digests))) {
            damaged = report.path;
            return false;
        }
        return true;
    });
    return damaged;
}

}  // namespace

CJoinJob::CJoinJob(UiHost& host, const std::string& firstPiecePath, const std::string& destFolder,
                   std::int32_t confirmEach)
    : m_host(host),
      m_firstPiece(firstPiecePath),
      m_destFolder(destFolder),
      m_confirmEach(confirmEach) {}

JoinEngine::Next CJoinJob::AskedPieces(const PieceSet& set, const std::string& outputName,
                                       CJobProgressDlg& progress, bool& stopped, std::size_t& at) {
    return [this, &set, &outputName, &progress, &stopped, &at,
            pieces = PiecesOf(set, at)]() -> std::optional<JoinEngine::Piece> {
        std::optional<JoinEngine::Piece> piece = pieces();
        if (piece && AskToStop(Format(Tr(restore_text::kPieceQuestion), {piece->path}))) {
            stopped = true;
            return std::nullopt;
        }
        if (piece) {
            progress.SetStatusText(Tr(restore_text::kStatus), set.pieces[at - 1].name, outputName);
        }
        return piece;
    };
}

bool CJoinJob::AskToStop(const std::string& question) {
    m_stopped =
        m_confirmEach == 1 && ConfirmStop(m_host, question, Tr(restore_text::kStopQuestion));
    return m_stopped;
}

void CJoinJob::ShowDamagedPiece(const std::string& name) {
    ShowFailure(m_host, {Format(Tr(m_streamFd >= 0 ? restore_text::kPieceDamagedNotSent
                                                   : restore_text::kPieceDamagedNamed),
                                {name, Tr(restore_text::kChecksum),
                                 "zelto-cli verify " + ShellWord(m_firstPiece)})});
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
            ShowFailure(m_host, PieceOpenFailure(found.path, found.error));
            return std::nullopt;
        case SetProblem::NotTrusted:
            ShowWithPath(Tr(restore_text::kStrangersPiece), found.path);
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

std::int32_t CJoinJob::RestoreToStream(const PieceSet& set, const SetChecks& checks) {
    DigestKinds pieceKinds, wholeKinds;
    WantWhatTheChecksGive(checks, pieceKinds, wholeKinds);
    // Every piece is checked on its own before its bytes go.
    JoinEngine engine(set.folder, pieceKinds, wholeKinds);
    SpoolSink spool(m_streamFd);
    CJobProgressDlg progress(m_host);
    progress.Create();
    progress.SetPhase(JobPhase::Join);
    progress.SetRange(0, static_cast<std::int32_t>(std::min<std::size_t>(
                             set.pieces.size(), std::numeric_limits<std::int32_t>::max())));
    progress.SetStep(1);
    bool stopped = false;
    std::size_t at = 0;
    const JoinEngine::Next next = AskedPieces(set, checks.outputName, progress, stopped, at);
    auto onPiece = [&](const JoinEngine::Report& report) {
        const PieceFile& piece = set.pieces[static_cast<std::size_t>(report.index)];
        if (report.end != JoinEngine::End::Read) {
            if (report.end == JoinEngine::End::Missing ||
                report.end == JoinEngine::End::NotRegular ||
                report.end == JoinEngine::End::OpenFailed) {
                ShowFailure(m_host, PieceOpenFailure(report.path, report.error));
            } else {
                ShowWithPath(report.end == JoinEngine::End::NotTrusted
                                 ? Tr(restore_text::kStrangersPiece)
                                 : Tr(restore_text::kPieceChanged),
                             report.path);
            }
            return false;
        }
        if (auto expected = checks.pieces.find(piece.name);
            expected != checks.pieces.end() && !Matches(expected->second, report.digests)) {
            ShowDamagedPiece(piece.name);
            return false;
        }
        spool.Release(report.status.st_size);
        if (progress.PollCancel() && AskYesNo(m_host, Tr(restore_text::kStopQuestion))) {
            stopped = m_stopped = true;
            return false;
        }
        progress.StepIt();
        return true;
    };
    auto keepAlive = [&](std::int64_t done, std::int64_t size) { progress.KeepAlive(done, size); };
    const bool ran = engine.Run(&spool, next, onPiece, keepAlive);
    m_streamed = spool.Sent();
    if (!ran || stopped) {
        return 1;
    }
    if (!checks.whole.empty() && !Matches(checks.whole, engine.Whole())) {
        ShowWithPath(Tr(restore_text::kStreamWholeDamaged), checks.outputName);
        return 1;
    }
    return 0;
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
    if (m_streamFd >= 0) {
        return RestoreToStream(set, checks);
    }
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
    DigestKinds pieceKinds, wholeKinds;
    WantWhatTheChecksGive(checks, pieceKinds, wholeKinds);
    // A digest of the whole file proves every byte: the pieces' own are then taken only to name
    // a damaged one after the whole failed, so that the join costs one stream of each kind.
    const bool wholeProves = WholeProves(checks);
    JoinEngine engine(set.folder, wholeProves ? DigestKinds() : pieceKinds, wholeKinds);
    ReplacingFileSink sink(run.output);

    run.progress.Create();
    run.progress.SetPhase(JobPhase::Join);
    run.progress.SetRange(0, static_cast<std::int32_t>(std::min<std::size_t>(
                                 set.pieces.size(), std::numeric_limits<std::int32_t>::max())));
    run.progress.SetStep(1);
    run.waitCursor = std::make_unique<WaitCursor>(m_host);
    // A Stop given before this phase (during the repair's last steps, or between it and the
    // join) is taken before a piece is read; the unfinished output goes with the run.
    if (run.progress.PollCancel() && AskYesNo(m_host, Tr(restore_text::kStopQuestion))) {
        m_stopped = true;
        return 1;
    }

    std::vector<RemovableFile> piecesRead;
    bool stopped = false;
    std::size_t at = 0;
    const JoinEngine::Next next = AskedPieces(set, checks.outputName, run.progress, stopped, at);
    auto onPiece = [&](const JoinEngine::Report& report) {
        const PieceFile& piece = set.pieces[static_cast<std::size_t>(report.index)];
        switch (report.end) {
            case JoinEngine::End::Read:
                break;
            case JoinEngine::End::IsTheOutput:
                ShowWithPath(Tr(restore_text::kOutputIsInput), report.path);
                return false;
            // Exactly the size looked at ahead, and not written to meanwhile: a piece that
            // grows, shrinks or is written over while read is caught.
            case JoinEngine::End::SizeDiffers:
            case JoinEngine::End::SizeChanged:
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
        auto expected = checks.pieces.find(piece.name);
        if (!wholeProves && expected != checks.pieces.end() &&
            !Matches(expected->second, report.digests)) {
            ShowDamagedPiece(piece.name);
            return false;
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
    if (!engine.Run(&sink, next, onPiece, keepAlive) || stopped) {
        return 1;
    }
    if (!checks.whole.empty() && !Matches(checks.whole, engine.Whole())) {
        // Where the pieces' own digests are known, the first one that fails is named.
        if (std::optional<std::string> damaged =
                wholeProves ? FirstDamaged(set, checks, pieceKinds) : std::nullopt) {
            ShowDamagedPiece(damaged->substr(set.folder.size()));
        } else {
            ShowWithPath(Tr(restore_text::kPieceDamaged), outputPath);
        }
        return 1;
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
    const std::function<void(const std::string& name, PieceState state)>& onPieceState,
    const CheckProgress& progress) {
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
    DigestKinds pieceKinds, wholeKinds;
    WantWhatTheChecksGive(checks, pieceKinds, wholeKinds);
    JoinEngine engine(set.folder, pieceKinds, wholeKinds);
    PieceCount read{set.pieces.size()};
    read.Tell(progress);
    bool allRead = true;
    bool noneBad = true;  // no piece read so far is damaged by its own digest
    auto onPiece = [&](const JoinEngine::Report& report) {
        const PieceFile& piece = set.pieces[static_cast<std::size_t>(report.index)];
        PieceState state = PieceState::Unreadable;
        if (report.end == JoinEngine::End::Read) {
            const auto expected = checks.pieces.find(piece.name);
            state = expected == checks.pieces.end()             ? PieceState::Unchecked
                    : Matches(expected->second, report.digests) ? PieceState::Sound
                                                                : PieceState::Damaged;
        } else if (report.end == JoinEngine::End::Missing) {
            state = PieceState::Missing;
        }
        allRead = allRead && report.end == JoinEngine::End::Read;
        noneBad = noneBad && state != PieceState::Damaged;
        ++(state == PieceState::Sound       ? summary.sound
           : state == PieceState::Damaged   ? summary.damaged
           : state == PieceState::Unchecked ? summary.unchecked
           : state == PieceState::Missing   ? summary.missing
                                            : summary.unreadable);
        onPieceState(piece.name, state);
        ++read.heard;
        read.Tell(progress);
        return true;
    };
    std::size_t at = 0;
    engine.Run(nullptr, PiecesOf(set, at), onPiece,
               [&](std::int64_t done, std::int64_t size) { read.Tell(progress, done, size); });
    if (!checks.Proves(set)) {
        summary.endUnproven = set.pieces.back().name;
    }
    // The whole file's digest says what the pieces' own could not (a .CRC gives only it), or
    // that sound pieces make another whole; a damaged piece already says why it differs. The
    // report's summary says it: a box would stand beside the report.
    if (allRead && !checks.whole.empty()) {
        if (Matches(checks.whole, engine.Whole())) {
            summary.wholeSound = true;
        } else {
            summary.wholeDamaged = noneBad;
        }
    }
    return summary;
}

}  // namespace zelto
