#include "restore/set_check.h"

#include <memory>

#include "platform/copy_buffer.h"
#include "platform/file.h"
#include "platform/numbers.h"
#include "platform/sha256.h"
#include "restore/restore_list.h"
#include "restore/restore_messages.h"
#include "split/file_record.h"
#include "split/split_job.h"
#include "split/sum_file.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

// The piece's hash, or nullopt when it is not there as a regular file (the open for reading
// refuses anything else without waiting on it).
std::optional<Sha256Digest> HashPiece(const std::string& path, char* buffer) {
    CFile piece;
    if (!piece.Open(path, CFile::modeRead)) {
        return std::nullopt;
    }
    Sha256 hash;
    while (std::size_t got = piece.Read(buffer, kCopyBufferSize)) {
        hash.Update(buffer, got);
    }
    return hash.Final();
}

}  // namespace

std::optional<SetCheckSummary> CheckSet(
    UiHost& host, const std::string& listPath, const std::string& destPath,
    const std::function<void(const std::string& name, PieceState state)>& onPiece) {
    const CFileRecord list(listPath), dest(destPath);
    const std::string folder = dest.GetDrive() + dest.GetDir();
    auto refuse = [&](const char* reason, const std::string& path) {
        ShowMessage(host, reason);
        ShowMessage(host, path);
        return std::nullopt;
    };

    CStdioFile file;
    if (!file.Open(listPath, CFile::modeRead)) {
        return refuse(Tr(restore_text::kListOpenFailed), listPath);
    }
    std::string line;
    file.ReadString(line);
    if (!IsRestoreListMagic(line)) {
        ShowMessage(host, Tr(restore_text::kNotAList));
        return std::nullopt;
    }
    file.ReadString(line);  // the file to rebuild: not looked at here
    file.ReadString(line);
    std::int64_t remaining = Atoi(line);
    if (remaining < 1) {
        // As for the restore: no list a split writes counts no pieces.
        ShowMessage(host, Tr(restore_text::kNotAList));
        return std::nullopt;
    }

    SetCheckSummary summary;
    summary.sumPath = folder + list.GetName() + kSumFileExtension;
    SumFileEntries sums;
    switch (ReadSumFile(summary.sumPath, sums)) {
        case SumFileStatus::Unreadable:
            return refuse(Tr(restore_text::kSumFileUnreadable), summary.sumPath);
        case SumFileStatus::Read:
            summary.haveSums = true;
            break;
        case SumFileStatus::Missing:
            break;
    }

    CopyBuffer buffer = MakeCopyBuffer(kCopyBufferSize);
    for (; remaining != 0; --remaining) {
        const bool more = file.ReadString(line);
        std::optional<std::string> name = BareNameToUtf8(line);
        PieceState state = PieceState::Missing;
        if (name) {
            auto entry = summary.haveSums ? sums.find(*name) : sums.end();
            if (entry == sums.end()) {
                state = IsRegularFile(folder + *name) ? PieceState::Unchecked : PieceState::Missing;
            } else if (std::optional<Sha256Digest> digest =
                           HashPiece(folder + *name, buffer.get())) {
                state = entry->second == digest ? PieceState::Sound : PieceState::Damaged;
            }
        }
        onPiece(NameForMessage(line), state);
        ++(state == PieceState::Sound       ? summary.sound
           : state == PieceState::Damaged   ? summary.damaged
           : state == PieceState::Unchecked ? summary.unchecked
                                            : summary.missing);
        // A count larger than the names: the first line past the end is one piece missing.
        if (!more) {
            break;
        }
    }
    return summary;
}

}  // namespace zelto
