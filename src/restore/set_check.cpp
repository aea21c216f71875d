#include "restore/set_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/copy_buffer.h"
#include "platform/file.h"
#include "platform/numbers.h"
#include "platform/sha256.h"
#include "restore/listed_pieces.h"
#include "restore/restore_list.h"
#include "restore/restore_messages.h"
#include "restore/set_sums.h"
#include "split/file_record.h"
#include "split/split_job.h"
#include "split/sum_file.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

// Reads the piece as the restore does (never through a link, no further than its size when
// opened, refused when it gives more or fewer bytes), into its own hash and the whole's.
// Missing when it is not there as a regular file, Unreadable when it is but cannot be read
// whole.
PieceState ReadPiece(const std::string& path, char* buffer, Sha256& piece, Sha256* whole) {
    if (!IsRegularFile(path, /*followLinks=*/false)) {
        return PieceState::Missing;
    }
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::noFollow)) {
        return errno == ENOENT ? PieceState::Missing : PieceState::Unreadable;
    }
    try {
        std::int64_t left = file.SizeAtOpen();
        while (left > 0) {
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(left, static_cast<std::int64_t>(kCopyBufferSize)));
            const std::size_t got = file.Read(buffer, want);
            if (got == 0) {
                break;
            }
            piece.Update(buffer, got);
            if (whole) {
                whole->Update(buffer, got);
            }
            left -= static_cast<std::int64_t>(got);
        }
        char more;
        if (left != 0 || file.Read(&more, 1) != 0) {
            return PieceState::Unreadable;
        }
    } catch (const CFileException&) {
        return PieceState::Unreadable;
    }
    return PieceState::Sound;  // read whole; the caller compares the hash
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

    // Everything the restore refuses before it writes, with its boxes, in its order.
    CStdioFile file;
    if (!file.Open(listPath, CFile::modeRead | CFile::noFollow)) {
        return refuse(Tr(restore_text::kListOpenFailed), listPath);
    }
    std::string line;
    file.ReadString(line);
    if (!IsRestoreListMagic(line)) {
        ShowMessage(host, Tr(restore_text::kNotAList));
        return std::nullopt;
    }
    file.ReadString(line);
    const std::optional<std::string> outputName = BareNameToUtf8(line);
    const std::string outputPath = folder + (outputName ? *outputName : NameForMessage(line));
    if (!outputName) {
        return refuse(Tr(restore_text::kOutputCreateFailed), outputPath);
    }
    SetCheckSummary summary;
    summary.sumPath = folder + list.GetName() + kSumFileExtension;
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
        ShowMessage(host, Tr(restore_text::kNotAList));
        return std::nullopt;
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

    // Every piece, read as the restore reads it; with a checksum file, the whole file too, as
    // long as every piece so far could be read and vouched for.
    CopyBuffer buffer = MakeCopyBuffer(kCopyBufferSize);
    Sha256 pieceHash, wholeHash;
    bool wholeRead = summary.haveSums;
    for (; remaining != 0; --remaining) {
        const bool more = file.ReadString(line);
        const std::optional<std::string> name = BareNameToUtf8(line);
        PieceState state = PieceState::Missing;
        if (name) {
            const std::optional<Sha256Digest>* expected =
                summary.haveSums ? sums.Find(*name) : nullptr;
            state = ReadPiece(folder + *name, buffer.get(), pieceHash,
                              wholeRead && expected ? &wholeHash : nullptr);
            if (state == PieceState::Sound) {
                const Sha256Digest digest = pieceHash.Final();
                state = !expected             ? PieceState::Unchecked
                        : *expected == digest ? PieceState::Sound
                                              : PieceState::Damaged;
            }
        }
        wholeRead = wholeRead && state == PieceState::Sound;
        onPiece(NameForMessage(line), state);
        ++(state == PieceState::Sound        ? summary.sound
           : state == PieceState::Damaged    ? summary.damaged
           : state == PieceState::Unchecked  ? summary.unchecked
           : state == PieceState::Unreadable ? summary.unreadable
                                             : summary.missing);
        // A count larger than the names: the first line past the end is one piece missing.
        if (!more) {
            break;
        }
    }
    // Sound pieces in a wrong order, or a list that leaves one out, make another whole: the
    // restore refuses it, with this box.
    if (wholeRead && *sums.Find(*outputName) != wholeHash.Final()) {
        summary.wholeDamaged = true;
        ShowMessage(host, Tr(restore_text::kPieceDamaged));
        ShowMessage(host, outputPath);
    }
    return summary;
}

}  // namespace zelto
