#include "app/verify_and_repair.h"

#include <optional>

#include "app/job_driver.h"
#include "app/job_phase_plan.h"
#include "join/join_job.h"
#include "platform/folder_lock.h"
#include "progress/job_phases.h"
#include "progress/phased_progress.h"
#include "restore/set_check.h"
#include "restore/set_repair_step.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

constexpr const char* kNoSetOfRecoveryFile =
    "この回復用ファイルのセットが見つかりません (横に復元リストも最初の断片もありません)。";
constexpr const char* kVerifyStopQuestion = "確認を中止してもよろしいですか?";
constexpr const char* kRepairStopQuestion = "修復を中止してもよろしいですか?";
constexpr const char* kVerifyStopped = "確認を中止しました。";
constexpr const char* kRepairStopped =
    "修復を中止しました。断片はそのままで、何も書き込んでいません。";
constexpr const char* kCheckAfterRepairStopped =
    "断片は修復して置き換えましたが、修復後の確認を中止しました。";
// The phases' labels.
constexpr const char* kReadingPieces = "断片を読み込み中";
constexpr const char* kReadingRecovery = "回復用ファイルを読み込み中";
constexpr const char* kCheckingWithRecovery = "回復用ファイルを確認中";
constexpr const char* kRebuilding = "断片を修復中";
constexpr const char* kCheckingRebuilt = "修復した断片を確認中";
constexpr const char* kCheckingAfterRepair = "修復後の断片を確認中";

// The report as it grows, each piece and line also handed to the listener.
class ReportBuilder {
  public:
    explicit ReportBuilder(const SetReportListener& listener) : m_listener(listener) {}

    void Piece(const std::string& name, PieceState state) {
        m_report.pieces.push_back(PieceReport{name, state});
        if (m_listener.onPiece) {
            m_listener.onPiece(m_report.pieces.back());
        }
    }
    void Line(const std::string& line) {
        m_report.lines.push_back(line);
        if (m_listener.onLine) {
            m_listener.onLine(line);
        }
    }
    SetReport& Report() { return m_report; }
    SetReport Done(bool whole) {
        m_report.whole = whole;
        return std::move(m_report);
    }
    // The user stopped the job: the window goes, then the box says what was left.
    SetReport Stopped(CPhasedProgress& progress, UiHost& host, const std::string& text) {
        progress.Close();
        ShowMessage(host, text);
        m_report.stopped = true;
        return Done(false);
    }

  private:
    const SetReportListener& m_listener;
    SetReport m_report;
};

// The host a job draws its one bar through: the caller's view, when given, in place of the
// host's window.
class PhasedHost {
  public:
    PhasedHost(UiHost& host, ProgressView* view)
        : m_lent(view ? LendView(host, *view) : nullptr), m_phases(m_lent ? *m_lent : host) {}
    CJobPhases& operator*() { return m_phases; }

  private:
    std::unique_ptr<UiHost> m_lent;
    CJobPhases m_phases;
};

}  // namespace

SetReport ExecuteVerify(UiHost& outer, const RestoreRequest& request,
                        const SetReportListener& listener, ProgressView* view) {
    PhasedHost phased(outer, view);
    CJobPhases& host = *phased;
    ReportBuilder report(listener);
    const bool fromFirstPiece = JoinsFromFirstPiece(request.path);
    // From a first piece the pieces are looked for beside it, wherever the file would be made.
    const std::string dest =
        fromFirstPiece ? request.path : RestoreDestination(request.folder, request.path);
    CFolderLock folderLock;
    if (!HoldSetFolder(host, folderLock, dest, CFolderLock::Kind::Shared)) {
        return report.Done(false);
    }
    host.Plan(VerifyPhases(request.path, dest, fromFirstPiece));
    CPhasedProgress progress(host, Tr(kVerifyStopQuestion));
    std::optional<SetCheckSummary> summary;
    std::optional<RecoveryLook> look;
    try {
        auto onPiece = [&](const std::string& name, PieceState state) {
            report.Piece(name, state);
        };
        const CheckProgress reading = progress.Phase(JobPhase::ReadPieces, Tr(kReadingPieces));
        summary = fromFirstPiece ? CJoinJob(host, request.path, "", 0).Check(onPiece, reading)
                                 : CheckSet(host, request.path, dest, onPiece, reading);
        // Recovery files beside the set: whether they can rebuild what is bad, and, without a
        // checksum file, their own word on the pieces' content. A first piece's set that the
        // join refuses (a piece cut short) is what they may rebuild too.
        if (!summary ? fromFirstPiece : !summary->Whole() || !summary->haveSums) {
            const auto checking = progress.Phase(JobPhase::CheckPieces, Tr(kCheckingWithRecovery));
            const auto readingRecovery =
                progress.Phase(JobPhase::ReadRecovery, Tr(kReadingRecovery));
            look = fromFirstPiece
                       ? LookForFirstPieceRecovery(request.path, false, checking, readingRecovery)
                       : LookForRecovery(request.path, dest, false, checking, readingRecovery);
        }
    } catch (const JobStopped&) {
        return report.Stopped(progress, host, Tr(kVerifyStopped));
    }
    progress.Close();
    const bool withRecovery = look && look->HaveFiles();
    if (summary) {
        // The recovery files check the contents only of the pieces they describe.
        report.Line(SummaryLine(*summary, !summary->haveSums && withRecovery && look->Usable() &&
                                              look->undescribed.empty()));
    }
    if (withRecovery) {
        report.Line(RecoveryVerdict(*look));
        report.Report().repairable = look->CanRepair();
    }
    return report.Done(summary && summary->Whole() &&
                       !(withRecovery && look->Usable() && look->BadPieces() != 0));
}

SetReport ExecuteRepair(UiHost& outer, const RestoreRequest& request,
                        const SetReportListener& listener, ProgressView* view) {
    PhasedHost phased(outer, view);
    CJobPhases& host = *phased;
    ReportBuilder report(listener);
    // A recovery file given for its set: the set's list beside it, or else its first piece.
    std::string path = request.path;
    if (IsRecoveryFilePath(path)) {
        const std::optional<std::string> set = SetOfRecoveryFile(path);
        if (!set) {
            ShowFailure(host, {Tr(kNoSetOfRecoveryFile), path});
            return report.Done(false);
        }
        path = *set;
    }
    const bool fromFirstPiece = JoinsFromFirstPiece(path);
    // The folder as verify and the restore take it.
    const std::string dest = fromFirstPiece ? path : RestoreDestination(request.folder, path);
    // Shared: a repair puts each rebuilt piece in place by a rename, so a restore beside it reads
    // the old piece or the new one; a split of the folder is what it must not meet.
    CFolderLock folderLock;
    if (!HoldSetFolder(host, folderLock, dest, CFolderLock::Kind::Shared)) {
        return report.Done(false);
    }
    auto check = [&](const CheckProgress& reading) {
        auto quiet = [](const std::string&, PieceState) {};
        return fromFirstPiece ? CJoinJob(host, path, "", 0).Check(quiet, reading)
                              : CheckSet(host, path, dest, quiet, reading);
    };
    host.Plan(RepairPhases(path, dest, fromFirstPiece));
    CPhasedProgress progress(host, Tr(kRepairStopQuestion));
    try {
        // The recovery files' look first: it reads every piece once (SHA-256 against the
        // checksum file, MD5 where that is not enough, on all cores), and only a set they find
        // bad pays for the repair and the checksum file's word on the result.
        const auto checking = progress.Phase(JobPhase::CheckPieces, Tr(kCheckingWithRecovery));
        const auto reading = progress.Phase(JobPhase::ReadRecovery, Tr(kReadingRecovery));
        const RecoveryLook look =
            fromFirstPiece ? LookForFirstPieceRecovery(path, /*trustSums=*/true, checking, reading)
                           : LookForRecovery(path, dest, /*trustSums=*/true, checking, reading);
        host.Plan(RepairPhasesAfterLook(look));
        if (!look.Usable() || look.BadPieces() == 0) {
            const std::optional<SetCheckSummary> summary =
                check(progress.Phase(JobPhase::ReadPieces, Tr(kReadingPieces)));
            progress.Close();
            if (!summary) {
                return report.Done(false);
            }
            if (summary->Whole()) {
                // Without a checksum file and recovery files nothing has read the pieces'
                // content: it is said as verify says it, never called sound. Recovery files
                // that describe some of the pieces vouch for those only.
                const bool read = summary->haveSums || (look.Usable() && look.undescribed.empty());
                report.Line(read ? Tr("断片はすべてそろっています。修復の必要はありません。")
                                 : SummaryLine(*summary));
                if (!read && look.Usable()) {
                    report.Line(RecoveryVerdict(look));
                }
                return report.Done(true);
            }
            report.Line(SummaryLine(*summary));
        }
        report.Line(RecoveryVerdict(look));
        // The verdict above says why not, or the repair's own message does.
        if (!look.CanRepair() ||
            !RepairWithRecovery(host, look, &report.Report().rebuilt,
                                progress.Phase(JobPhase::Repair, Tr(kRebuilding)),
                                progress.Phase(JobPhase::CheckRebuilt, Tr(kCheckingRebuilt)))) {
            return report.Done(false);
        }
    } catch (const JobStopped&) {
        return report.Stopped(progress, host, Tr(kRepairStopped));
    }
    for (const std::string& name : std::vector<std::string>(report.Report().rebuilt)) {
        report.Line(Format(Tr("%1: 修復しました"), {name}));
    }
    std::optional<SetCheckSummary> after;
    try {
        after = check(progress.Phase(JobPhase::ReadPieces, Tr(kCheckingAfterRepair)));
    } catch (const JobStopped&) {
        return report.Stopped(progress, host, Tr(kCheckAfterRepairStopped));
    }
    progress.Close();
    if (!after) {
        return report.Done(false);
    }
    report.Line(SummaryLine(*after));
    return report.Done(after->Whole());
}

}  // namespace zelto
