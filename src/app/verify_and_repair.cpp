#include "app/verify_and_repair.h"

#include <optional>

#include "app/job_driver.h"
#include "join/join_job.h"
#include "platform/folder_lock.h"
#include "restore/set_check.h"
#include "restore/set_repair_step.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

constexpr const char* kNoSetOfRecoveryFile =
    "この回復用ファイルのセットが見つかりません (横に復元リストも最初の断片もありません)。";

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

  private:
    const SetReportListener& m_listener;
    SetReport m_report;
};

}  // namespace

SetReport ExecuteVerify(UiHost& host, const RestoreRequest& request,
                        const SetReportListener& listener) {
    ReportBuilder report(listener);
    const bool fromFirstPiece = JoinsFromFirstPiece(request.path);
    // From a first piece the pieces are looked for beside it, wherever the file would be made.
    const std::string dest =
        fromFirstPiece ? request.path : RestoreDestination(request.folder, request.path);
    CFolderLock folderLock;
    if (!HoldSetFolder(host, folderLock, dest, CFolderLock::Kind::Shared)) {
        return report.Done(false);
    }
    auto onPiece = [&](const std::string& name, PieceState state) { report.Piece(name, state); };
    const std::optional<SetCheckSummary> summary =
        fromFirstPiece ? CJoinJob(host, request.path, "", 0).Check(onPiece)
                       : CheckSet(host, request.path, dest, onPiece);
    // Recovery files beside the set: whether they can rebuild what is bad, and, without a
    // checksum file, their own word on the pieces' content. A first piece's set that the join
    // refuses (a piece cut short) is what they may rebuild too.
    std::optional<RecoveryLook> look;
    if (!summary ? fromFirstPiece : !summary->Whole() || !summary->haveSums) {
        look = fromFirstPiece ? LookForFirstPieceRecovery(request.path)
                              : LookForRecovery(request.path, dest);
    }
    const bool withRecovery = look && look->HaveFiles();
    if (summary) {
        report.Line(SummaryLine(*summary, !summary->haveSums && withRecovery && look->Usable()));
    }
    if (withRecovery) {
        report.Line(RecoveryVerdict(*look));
        report.Report().repairable = look->CanRepair();
    }
    return report.Done(summary && summary->Whole() &&
                       !(withRecovery && look->Usable() && look->BadPieces() != 0));
}

SetReport ExecuteRepair(UiHost& host, const RestoreRequest& request,
                        const SetReportListener& listener) {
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
    auto check = [&] {
        auto quiet = [](const std::string&, PieceState) {};
        return fromFirstPiece ? CJoinJob(host, path, "", 0).Check(quiet)
                              : CheckSet(host, path, dest, quiet);
    };
    // The recovery files' look first: it reads every piece once (SHA-256 against the checksum
    // file, MD5 where that is not enough, on all cores), and only a set they find bad pays for
    // the repair and the checksum file's word on the result.
    const RecoveryLook look = fromFirstPiece ? LookForFirstPieceRecovery(path, /*trustSums=*/true)
                                             : LookForRecovery(path, dest, /*trustSums=*/true);
    if (!look.Usable() || look.BadPieces() == 0) {
        const std::optional<SetCheckSummary> summary = check();
        if (!summary) {
            return report.Done(false);
        }
        if (summary->Whole()) {
            // Without a checksum file and recovery files nothing has read the pieces' content:
            // it is said as verify says it, never called sound.
            report.Line(summary->haveSums || look.Usable()
                            ? Tr("断片はすべてそろっています。修復の必要はありません。")
                            : SummaryLine(*summary));
            return report.Done(true);
        }
        report.Line(SummaryLine(*summary));
    }
    report.Line(RecoveryVerdict(look));
    // The verdict above says why not, or the repair's own message does.
    if (!look.CanRepair() || !RepairWithRecovery(host, look, &report.Report().rebuilt)) {
        return report.Done(false);
    }
    for (const std::string& name : std::vector<std::string>(report.Report().rebuilt)) {
        report.Line(Format(Tr("%1: 修復しました"), {name}));
    }
    const std::optional<SetCheckSummary> after = check();
    if (!after) {
        return report.Done(false);
    }
    report.Line(SummaryLine(*after));
    return report.Done(after->Whole());
}

}  // namespace zelto
