#include "restore/set_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <optional>

#include "platform/file.h"
#include "platform/file_record.h"
#include "platform/numbers.h"
#include "platform/sha256.h"
#include "restore/join_engine.h"
#include "restore/listed_pieces.h"
#include "restore/restore_messages.h"
#include "restore/set_sums.h"
#include "set/restore_list.h"
#include "set/set_members.h"
#include "set/sum_file.h"
#include "text/catalogue.h"

namespace zelto {

void PieceCount::Tell(const CheckProgress& progress, std::int64_t done, std::int64_t size) const {
    if (!progress) {
        return;
    }
    // A list may claim any count: the bar needs only the share.
    constexpr std::uint64_t kUnit = 1024, kMostPieces = std::uint64_t{1} << 40;
    const std::uint64_t within =
        size > 0 ? static_cast<std::uint64_t>(std::clamp<std::int64_t>(done, 0, size)) * kUnit /
                       static_cast<std::uint64_t>(size)
                 : 0;
    progress(std::min(heard, kMostPieces) * kUnit + within, std::min(count, kMostPieces) * kUnit);
}

std::optional<SetCheckSummary> CheckSet(
    UiHost& host, const std::string& listPath, const std::string& destPath,
    const std::function<void(const std::string& name, PieceState state)>& onPiece,
    const CheckProgress& progress) {
    const CFileRecord list(listPath), dest(destPath);
    const std::string folder = dest.GetDrive() + dest.GetDir();
    auto refuse = [&](const char* reason, const std::string& path) {
        ShowFailure(host, {reason, path});
        return std::nullopt;
    };

    // Everything the restore refuses before it writes, with its boxes, in its order.
    CStdioFile file;
    if (!file.Open(listPath, CFile::modeRead | CFile::noFollow)) {
        return refuse(Tr(restore_text::kListOpenFailed), listPath);
    }
    std::string line;
    file.ReadString(line);
    if (!IsRestoreListMagic(line)) {
        return refuse(Tr(restore_text::kNotAList), listPath);
    }
    file.ReadString(line);
    const std::optional<std::string> outputName = BareNameToUtf8(line);
    const std::string outputPath = folder + (outputName ? *outputName : NameForMessage(line));
    if (!outputName) {
        return refuse(Tr(restore_text::kOutputCreateFailed), outputPath);
    }
    SetCheckSummary summary;
    summary.sumPath = folder + SetMembers(list.GetName()).Name(SetFile::SumFile);
    SumFileDigests sums;
    switch (ReadSetSums(listPath, *outputName, summary.sumPath, sums)) {
        case SumFileStatus::Unreadable:
            return refuse(Tr(restore_text::kSumFileUnreadable), summary.sumPath);
        case SumFileStatus::Read:
            summary.haveSums = true;
            break;
        case SumFileStatus::Missing:
            break;
    }
    if (outputPath == listPath || SameFile(outputPath, listPath)) {
        return refuse(Tr(restore_text::kOutputIsInput), outputPath);
    }
    file.ReadString(line);
    std::int64_t remaining = Atoi(line);
    if (remaining < 1) {
        // As for the restore: no list a split writes counts no pieces.
        return refuse(Tr(restore_text::kNotAList), listPath);
    }
    CListedPieces pieces;
    if (!pieces.Open(listPath)) {
        return refuse(Tr(restore_text::kListOpenFailed), listPath);
    }
    while (pieces.Next(line)) {
        const std::optional<std::string> name = BareNameToUtf8(line);
        if (name && (*name == *outputName || SameFile(outputPath, folder + *name))) {
            return refuse(Tr(restore_text::kOutputIsInput), outputPath);
        }
    }
    if (summary.haveSums && !sums.Names(*outputName)) {
        return refuse(Tr(restore_text::kNotInSumFile), outputPath);
    }
    if (!OutputNameUsable(outputPath)) {
        return refuse(Tr(restore_text::kOutputCreateFailed), outputPath);
    }

    // Every piece, read through the restore's own engine, writing nothing: each piece's digest
    // and the whole's from one pass over the pieces in order.
    const DigestKinds sha256 =
        summary.haveSums ? DigestKinds::Of(DigestKind::Sha256) : DigestKinds();
    JoinEngine engine(folder, sha256, sha256);
    PieceCount read{static_cast<std::uint64_t>(remaining)};
    read.Tell(progress);
    // The lines given to the engine and not heard of yet.
    std::deque<std::string> given;
    bool more = true;
    auto next = [&]() -> std::optional<JoinEngine::Piece> {
        if (remaining == 0 || !more) {
            return std::nullopt;
        }
        --remaining;
        // A count larger than the names: the first line past the end is one piece missing.
        more = file.ReadString(line);
        given.push_back(line);
        const std::optional<std::string> name = BareNameToUtf8(line);
        return JoinEngine::Piece{folder + (name ? *name : std::string()), -1, name.has_value()};
    };
    bool allSound = summary.haveSums;  // every piece so far sound
    auto hear = [&](const JoinEngine::Report& report) {
        const std::string pieceLine = std::move(given.front());
        given.pop_front();
        PieceState state = PieceState::Unreadable;
        switch (report.end) {
            case JoinEngine::End::Read: {
                const std::optional<std::string> name = BareNameToUtf8(pieceLine);
                const std::optional<Sha256Digest>* expected =
                    summary.haveSums ? sums.Find(*name) : nullptr;
                state = !expected                            ? PieceState::Unchecked
                        : *expected == report.digests.sha256 ? PieceState::Sound
                                                             : PieceState::Damaged;
                break;
            }
            case JoinEngine::End::Missing:
            case JoinEngine::End::NotRegular:
                state = PieceState::Missing;
                break;
            default:
                break;
        }
        allSound = allSound && state == PieceState::Sound;
        onPiece(NameForMessage(pieceLine), state);
        ++read.heard;
        read.Tell(progress);
        ++(state == PieceState::Sound        ? summary.sound
           : state == PieceState::Damaged    ? summary.damaged
           : state == PieceState::Unchecked  ? summary.unchecked
           : state == PieceState::Unreadable ? summary.unreadable
                                             : summary.missing);
        return true;
    };
    engine.Run(nullptr, next, hear,
               [&](std::int64_t done, std::int64_t size) { read.Tell(progress, done, size); });
    // Sound pieces in a wrong order, or a list that leaves one out, make another whole, which
    // the restore refuses: the summary says so (a box would stand beside the report).
    if (allSound && *sums.Find(*outputName) != engine.Whole().sha256) {
        summary.wholeDamaged = true;
    }
    return summary;
}

}  // namespace zelto
