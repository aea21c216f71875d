/*
 * Finds the recovery files of a split set, checks the set's pieces against what they describe and
 * rebuilds the bad ones. A set is reached from its restore list or from its first piece; each way
 * settles which names count as pieces and then shares one look, whose result is a RecoveryLook.
 * That look carries all the state onward: it is put into words for the user, or handed to the
 * repair, which relies on the scan stored in it. Before a restore or a join, the look, the
 * question and the repair run in that order under one progress window. Digests from the checksum
 * file are copied into maps before the checks that use them begin.
 */
#include "restore/set_repair_step.h"

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "platform/copy_buffer.h"
#include "platform/file.h"
#include "platform/file_record.h"
#include "platform/folder_trust.h"
#include "platform/numbers.h"
#include "platform/sha256.h"
#include "progress/phased_progress.h"
#include "restore/piece_reading.h"
#include "restore/restore_messages.h"
#include "restore/set_sums.h"
#include "set/piece_naming.h"
#include "set/restore_list.h"
#include "set/set_members.h"
#include "set/sum_file.h"
#include "split/split_job.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

// The regular files of `folder` whose names `wanted` takes, sorted: a stranger's files in a
// sticky folder would have a repair rebuild our pieces with bytes of their choosing.
std::vector<std::string> FindSetFiles(const std::string& folder,
                                      const std::function<bool(std::string_view)>& wanted) {
    std::vector<std::string> names;
    // An empty folder means the current directory, which opendir needs spelled as ".". The paths
    // below are still built from the folder as given, so it must be empty or end in its slash.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                            ::closedir);
    // A folder that cannot be opened gives the same empty result as one where nothing matches.
    if (!dir) {
        return names;
    }
    const CFolderTrust trust(folder);
    while (dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        // The name is tested first, so files of other sets in the folder cost no look at the file
        // itself.
        if (wanted(name) && IsRegularFile(folder + name) && trust.Trusted(folder + name)) {
            names.push_back(name);
        }
    }
    // readdir promises no order; sorting makes the result the same from one run to the next.
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& name : names) {
        paths.push_back(folder + name);
    }
    return paths;
}

}  // namespace

// Selects by MayHoldRecoveryData, and it is this selection that the look and SetOfRecoveryFile
// read from. FindSplitRecoveryFiles differs only in asking IsRecoveryFile instead.
std::vector<std::string> FindRecoveryFiles(const std::string& folder, const std::string& base) {
    const SetMembers members(base);
    return FindSetFiles(folder,
                        [&](std::string_view name) { return members.MayHoldRecoveryData(name); });
}

std::vector<std::string> FindSplitRecoveryFiles(const std::string& folder,
                                                const std::string& base) {
    const SetMembers members(base);
    return FindSetFiles(folder,
                        [&](std::string_view name) { return members.IsRecoveryFile(name); });
}

namespace {

// nullopt when it cannot be read, or when `read`, told of each chunk, gives up.
std::optional<Sha256Digest> HashFile(const std::string& path,
                                     const std::function<bool(std::uint64_t)>& read) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) {
        return std::nullopt;
    }
    CopyBuffer buffer = MakeCopyBuffer(kCopyBufferSize);
    Sha256 hash;
    while (std::size_t got = file.Read(buffer.get(), kCopyBufferSize)) {
        hash.Update(buffer.get(), got);
        // Giving up yields nullopt rather than the digest of the part read so far, so a caller
        // comparing the result with an expected digest gets a mismatch.
        if (!read(got)) {
            return std::nullopt;
        }
    }
    return hash.Final();
}

// The names of the list's pieces, as far as they are bare names.
std::set<std::string> ListedPieces(const std::string& listPath) {
    // A set, so a name listed twice counts once. A list that cannot be opened or lacks the magic
    // line gives no names.
    std::set<std::string> names;
    CStdioFile file;
    if (!file.Open(listPath, CFile::modeRead)) {
        return names;
    }
    std::string line;
    file.ReadString(line);
    if (!IsRestoreListMagic(line)) {
        return names;
    }
    // The first of these two reads takes the name of the file to rebuild, which is not a piece;
    // the second overwrites it with the count.
    file.ReadString(line);
    file.ReadString(line);
    // Ends at the count or at the end of the file, whichever comes first: a count of 3 over two
    // lines gives two names, and a count of 0 or less gives none. A line that is no bare name is
    // left out but still uses up one of the count.
    for (std::int64_t remaining = Atoi(line); remaining > 0 && file.ReadString(line); --remaining) {
        if (std::optional<std::string> name = BareNameToUtf8(line)) {
            names.insert(*name);
        }
    }
    return names;
}

}  // namespace

std::int64_t RecoveryLook::BadPieces() const {
    // The scan covers every file the recovery data describes, so a described file that is not a
    // piece of this set is filtered out here. Any state other than Whole counts as bad.
    return std::count_if(
        scan.files.begin(), scan.files.end(), [&](const recovery::InputScan& file) {
            return file.state != recovery::InputState::Whole && pieceNames.contains(file.name);
        });
}

namespace {

// The checksum file's digests of `names`, when it is there and can be read.
bool ReadSums(const RecoveryLook& look, const std::set<std::string>& names, SumFileDigests& sums) {
    for (const std::string& name : names) {
        sums.Want(name);
    }
    // A missing checksum file and an unreadable one both give false, so the callers go on without
    // digests in either case.
    const std::string sumPath = look.folder + SetMembers(look.base).Name(SetFile::SumFile);
    return ReadSumFile(sumPath, sums) == SumFileStatus::Read;
}

// The recovery files of the set called `base` in `folder`, read, and every input file they
// describe checked; its pieces are the described files `isPiece` takes, and `setPieces` (bare
// names) those the set has, described or not.
RecoveryLook LookForSetRecovery(const std::string& folder, const std::string& base,
                                const std::function<bool(const std::string&)>& isPiece,
                                const std::vector<std::string>& setPieces, bool trustSums,
                                const recovery::RepairProgress& progress,
                                const recovery::ReadProgress& reading) {
    RecoveryLook look;
    look.folder = folder;
    look.base = base;
    look.recoveryFiles = FindRecoveryFiles(look.folder, base);
    // Without recovery files the look ends with neither a set nor an error text, which keeps this
    // case apart from files that are there but cannot be used.
    if (look.recoveryFiles.empty()) {
        return look;
    }
    recovery::RecoverySetRead read = recovery::ReadRecoverySet(look.recoveryFiles, reading);
    if (!read) {
        // The error text is kept for RecoveryVerdict to show; no scan is made.
        look.readError = read.error();
        return look;
    }
    look.set = *read;
    for (const recovery::InputFileEntry& entry : look.set->description.files) {
        if (isPiece(entry.name)) {
            look.pieceNames.insert(entry.name);
        }
    }
    // Pieces the recovery data says nothing about, kept so that the verdict does not call them
    // checked. If D.000 and D.001 are described and the set also has D.002, then D.002 lands here.
    for (const std::string& name : setPieces) {
        if (!look.pieceNames.contains(name)) {
            look.undescribed.push_back(name);
        }
    }
    // The checksum file's digests of the pieces, looked up before the workers start (a lookup
    // hashes the name with the digests' own hash).
    std::map<std::string, Sha256Digest> vouched;
    SumFileDigests sums;
    if (trustSums && ReadSums(look, look.pieceNames, sums)) {
        for (const std::string& name : look.pieceNames) {
            // Two tests, for two cases: the pointer is null when the name has no line, and the
            // optional is empty when its line gives no digest to compare with. Neither kind of
            // piece is vouched for.
            if (const std::optional<Sha256Digest>* expected = sums.Find(name);
                expected && *expected) {
                vouched.emplace(name, **expected);
            }
        }
    }
    recovery::KnownWhole knownWhole;
    // With nothing vouched for, knownWhole stays an empty function and the scan has only the
    // recovery data to judge by.
    if (!vouched.empty()) {
        knownWhole = [&](const recovery::InputFileEntry& entry, const std::string& path,
                         const std::function<bool(std::uint64_t)>& read) {
            const auto expected = vouched.find(entry.name);
            if (expected == vouched.end()) {
                // False means "not vouched for", not "damaged": the piece is then judged by the
                // recovery files' own description.
                return false;
            }
            // A stop of the check ends the hashing of a large piece within a chunk.
            struct GivenUp {};
            // ReadPiece reports a running total while `read` wants the bytes since the last call.
            // Totals of 1000 and then 2500 are passed on as 1000 and 1500.
            std::int64_t told = 0;
            Sha256Digest digest;
            try {
                const PieceState state =
                    ReadPiece(path, digest, [&](std::int64_t done, std::int64_t) {
                        const bool goOn = read(static_cast<std::uint64_t>(done - told));
                        told = done;
                        if (!goOn) {
                            // The callback has no result through which to stop ReadPiece, so the
                            // way out is a throw, caught just below.
                            throw GivenUp{};
                        }
                    });
                // The digest counts only if the piece was read soundly; either test failing leaves
                // the piece to the recovery data.
                return state == PieceState::Sound && digest == expected->second;
            } catch (const GivenUp&) {
                return false;
            }
        };
    }
    look.scan = recovery::ScanInputs(*look.set, look.folder, knownWhole, progress);
    return look;
}

// The namings under which the bare name `firstName` starts a set called `base`.
std::vector<PieceNaming> NamingsOfSet(const std::string& firstName, const std::string& base) {
    // Keeps the order of ForFirstPiece. More than one naming can pass, since different namings may
    // give the same base.
    std::vector<PieceNaming> namings;
    for (const PieceNaming& naming : PieceNaming::ForFirstPiece(firstName)) {
        if (naming.BaseName() == base) {
            namings.push_back(naming);
        }
    }
    return namings;
}

}  // namespace

RecoveryLook LookForRecovery(const std::string& listPath, const std::string& destPath,
                             bool trustSums, const recovery::RepairProgress& progress,
                             const recovery::ReadProgress& reading) {
    // The set's name comes from the list, but its folder from destPath, as for the restore itself.
    const CFileRecord list(listPath), dest(destPath);
    // If the list cannot be read this is empty: no described file then counts as a piece, and
    // BadPieces gives 0.
    const std::set<std::string> listed = ListedPieces(listPath);
    return LookForSetRecovery(
        dest.GetDrive() + dest.GetDir(), list.GetName(),
        [&](const std::string& name) { return listed.contains(name); },
        std::vector<std::string>(listed.begin(), listed.end()), trustSums, progress, reading);
}

RecoveryLook LookForFirstPieceRecovery(const std::string& firstPiecePath, bool trustSums,
                                       const recovery::RepairProgress& progress,
                                       const recovery::ReadProgress& reading) {
    const CFileRecord first(firstPiecePath);
    const std::string firstName = first.GetName() + first.GetExt();
    const std::vector<PieceNaming> namings = PieceNaming::ForFirstPiece(firstName);
    // A name that starts no set has no base to search by, so the look returned holds the folder
    // and nothing else.
    if (namings.empty()) {
        RecoveryLook none;
        none.folder = first.GetDrive() + first.GetDir();
        return none;
    }
    // The most likely naming names the set; a piece is a name it or another of them takes.
    const std::vector<PieceNaming> ofSet = NamingsOfSet(firstName, namings.front().BaseName());
    auto isPiece = [&](std::string_view name) {
        return std::ranges::any_of(
            ofSet, [&](const PieceNaming& naming) { return naming.IndexOf(name).has_value(); });
    };
    const std::string folder = first.GetDrive() + first.GetDir();
    // Only pieces present in the folder are found here. One that is gone still counts as a piece
    // if the recovery data describes it, because LookForSetRecovery applies isPiece to the
    // described names too.
    std::vector<std::string> beside;
    for (const std::string& path : FindSetFiles(folder, isPiece)) {
        // FindSetFiles gives folder + name; cutting off the folder leaves the bare name that is
        // compared with the described ones.
        beside.push_back(path.substr(folder.size()));
    }
    return LookForSetRecovery(
        folder, namings.front().BaseName(), [&](const std::string& name) { return isPiece(name); },
        beside, trustSums, progress, reading);
}

// Judges by the name alone; the file is neither opened nor required to exist.
bool IsRecoveryFilePath(const std::string& path) {
    const CFileRecord file(path);
    return SetMembers::OfRecoveryFile(file.GetName() + file.GetExt()).has_value();
}

std::optional<std::string> SetOfRecoveryFile(const std::string& path) {
    const CFileRecord file(path);
    const std::string folder = file.GetDrive() + file.GetDir();
    const std::optional<std::string> named =
        SetMembers::OfRecoveryFile(file.GetName() + file.GetExt());
    if (!named) {
        return std::nullopt;
    }
    const std::string& base = *named;
    const std::string list = folder + SetMembers(base).Name(SetFile::RestoreList);
    // An existing list wins, and its path is returned. Otherwise the result is the path of a first
    // piece, so a caller must be ready for either kind.
    if (IsRegularFile(list)) {
        return list;
    }
    const std::vector<std::string> files = FindRecoveryFiles(folder, base);
    recovery::RecoverySetRead read = recovery::ReadRecoverySet(files);
    if (files.empty() || !read) {
        return std::nullopt;
    }
    // Of the files they describe, the one that starts the set of most of them: D.0 rather than
    // D.1, which starts a set of one fewer.
    std::optional<std::string> best;
    // Starting at 0, it makes a candidate cover at least one described file. If D.0 to D.4 are
    // described, D.0 scores 5 and D.1 scores 4, so D.0 is kept.
    std::size_t bestCount = 0;
    for (const recovery::InputFileEntry& entry : read->description.files) {
        for (const PieceNaming& naming : NamingsOfSet(entry.name, base)) {
            const std::size_t count = std::ranges::count_if(
                read->description.files, [&](const recovery::InputFileEntry& other) {
                    return naming.IndexOf(other.name).has_value();
                });
            // Only a name at index 0 may start the set. The strict comparison lets the first of
            // two equal candidates stand.
            if (naming.IndexOf(entry.name) == 0 && count > bestCount) {
                best = folder + entry.name;
                bestCount = count;
            }
        }
    }
    return best;
}

// The order of the tests matters: each message assumes that those above it did not apply.
std::string RecoveryVerdict(const RecoveryLook& look) {
    if (!look.HaveFiles()) {
        return Tr("回復用ファイルはありません。");
    }
    if (!look.Usable()) {
        return Format(Tr("回復用ファイルは使えません: %1"), {look.readError});
    }
    const recovery::RepairScan& scan = look.scan;
    const std::int64_t bad = look.BadPieces();
    // Comes before the message that every piece matched, which would be untrue while some pieces
    // are undescribed. The arguments are the number of such pieces and the first one's name; the
    // wording for a single piece uses only the name.
    if (bad == 0 && !look.undescribed.empty()) {
        return Format(
            TrCount(static_cast<std::int64_t>(look.undescribed.size()),
                    "回復用ファイルは断片 %2 を記述していないため、確かめていません。"
                    "ほかの断片は記述と一致しました。",
                    "回復用ファイルは断片 %1 個 (最初は %2) を記述していないため、"
                    "確かめていません。ほかの断片は記述と一致しました。"),
            {Itoa(static_cast<std::int64_t>(look.undescribed.size())), look.undescribed.front()});
    }
    if (bad == 0) {
        return Tr("回復用ファイルの記述とすべての断片が一致しました。");
    }
    const std::string counts = Format(
        Tr("壊れているかない断片 %1 個、必要な回復用スライス %2 個、使える回復用スライス %3 個"),
        {Itoa(bad), Itoa(static_cast<std::int64_t>(scan.missingSlices)),
         Itoa(static_cast<std::int64_t>(scan.usableRecovery))});
    // This case and the next are told before any shortage of slices, because their cause lies in
    // the pieces and asking for more slices would point the user the wrong way.
    if (scan.Uncovered()) {
        return Format(Tr("回復用ファイルでは修復できません (%1): "
                         "回復用データが裏付けない違いのある断片があります。"),
                      {counts});
    }
    if (scan.Blocked()) {
        return Format(Tr("回復用ファイルでは修復できません (%1): 通常のファイルでないか、"
                         "通常のファイル名でない断片があります。"),
                      {counts});
    }
    if (!scan.Repairable()) {
        const auto shortfall = static_cast<std::int64_t>(scan.Shortfall());
        return Format(
            TrCount(
                shortfall,
                "回復用ファイルでは修復できません (%1)。あと 1 個の回復用スライスが必要です。",
                "回復用ファイルでは修復できません (%1)。あと %2 個の回復用スライスが必要です。"),
            {counts, Itoa(shortfall)});
    }
    return Format(Tr("回復用ファイルで修復できます (%1)。"), {counts});
}

bool RepairWithRecovery(UiHost& host, const RecoveryLook& look, std::vector<std::string>* rebuilt,
                        const recovery::RepairProgress& progress,
                        const recovery::RepairProgress& checking) {
    // A look that cannot lead to a repair is answered with its verdict in a box, so the caller
    // need not explain the false.
    if (!look.CanRepair()) {
        ShowMessage(host, RecoveryVerdict(look));
        return false;
    }
    SumFileDigests sums;
    // The checksum file is read again here whatever trustSums was for the look: that flag governs
    // which pieces the look may skip, not how rebuilt ones are checked.
    const bool useSums = ReadSums(look, look.pieceNames, sums);
    // What the checksum file says of each piece, looked up before the rebuilt ones are checked
    // side by side (a lookup hashes the name with the digests' own hash).
    std::map<std::string, std::optional<Sha256Digest>> expected;
    for (const recovery::InputFileEntry& entry : look.set->description.files) {
        // Unlike the look's map, this one also keeps a name whose line gives no digest, because
        // the check below must tell that from having no line at all.
        if (const std::optional<Sha256Digest>* line = useSums ? sums.Find(entry.name) : nullptr) {
            expected.emplace(entry.name, *line);
        }
    }
    const recovery::RepairOutcome outcome = recovery::RepairInputs(
        *look.set, look.scan, look.folder,
        [&](const std::string& name, const std::string& temporary,
            const std::function<bool(std::uint64_t)>& read) {
            // Three cases: a name with no line is accepted, a line without a digest refuses the
            // rebuilt piece, and otherwise the temporary file's hash must equal the digest. A
            // HashFile that failed or was stopped gives nullopt, which equals no digest, so it
            // refuses too.
            const auto line = expected.find(name);
            return line == expected.end() ||
                   (line->second && HashFile(temporary, read) == *line->second);
        },
        recovery::kRepairMemoryBudget,
        [&](const std::string& name) { return look.pieceNames.contains(name); }, progress,
        checking);
    if (!outcome.repaired) {
        ShowFailure(host, outcome.failure);
        return false;
    }
    // Filled in only on success; a caller with no use for the names passes null.
    if (rebuilt != nullptr) {
        *rebuilt = outcome.rebuilt;
    }
    return true;
}

namespace {

using Look = std::function<RecoveryLook(const recovery::RepairProgress& checking,
                                        const recovery::ReadProgress& reading)>;

// Stopped comes only from a confirmed Cancel. Nothing to repair, a "no" to the question and a
// finished or failed repair all give GoOn, leaving the restore or join to judge the pieces itself.
RepairOffer OfferRepair(UiHost& host, const Look& look) {
    // The restore's window over the check and the repair; a Cancel, once the user confirms it
    // as a restore's, stops the phase.
    CPhasedProgress progress(host, Tr(restore_text::kStopQuestion));
    try {
        const RecoveryLook found =
            look(progress.Phase(JobPhase::CheckPieces, Tr("回復用ファイルを確認中")),
                 progress.Phase(JobPhase::ReadRecovery, Tr("回復用ファイルを読み込み中")));
        // No box here: someone who asked for a restore is not told about recovery files that
        // cannot help.
        if (!found.CanRepair()) {
            return RepairOffer::GoOn;
        }
        if (!AskYesNo(host, Format(TrCount(found.BadPieces(),
                                           "壊れているかない断片が 1 個あります。回復用ファイルで"
                                           "修復してから復元しますか?",
                                           "壊れているかない断片が %1 個あります。回復用ファイルで"
                                           "修復してから復元しますか?"),
                                   {Itoa(found.BadPieces())}))) {
            return RepairOffer::GoOn;
        }
        // The result is not needed: a failure has already shown its own box, and the answer is
        // GoOn either way.
        RepairWithRecovery(host, found, nullptr,
                           progress.Phase(JobPhase::Repair, Tr("断片を修復中")));
    } catch (const JobStopped&) {
        // Catches a stop from any phase, so one during the check ends the job just as one during
        // the repair does.
        return RepairOffer::Stopped;
    }
    return RepairOffer::GoOn;
}

}  // namespace

RepairOffer OfferRepairBeforeRestore(UiHost& host, const std::string& listPath,
                                     const std::string& destPath) {
    // A piece the checksum file vouches for is not read for the recovery files' MD5s: with a
    // sound checksum file their word (and its cost, whatever slice size they claim) is never
    // needed.
    return OfferRepair(
        host, [&](const recovery::RepairProgress& checking, const recovery::ReadProgress& reading) {
            return LookForRecovery(listPath, destPath, /*trustSums=*/true, checking, reading);
        });
}

// There is no list in this case, so the pieces are recognised by the naming of the first one; the
// checksum file is trusted just as before a restore.
RepairOffer OfferRepairBeforeJoin(UiHost& host, const std::string& firstPiecePath) {
    return OfferRepair(
        host, [&](const recovery::RepairProgress& checking, const recovery::ReadProgress& reading) {
            return LookForFirstPieceRecovery(firstPiecePath, /*trustSums=*/true, checking, reading);
        });
}

}  // namespace zelto
