#include "join/piece_set.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>
#include <memory>
#include <set>

#include "platform/file.h"
#include "platform/folder_trust.h"
#include "platform/path_parts.h"
#include "set/set_members.h"

namespace zelto {

namespace {

struct Run {
    std::int64_t length = 0;                // pieces 0 .. length-1 are all there
    std::optional<std::int64_t> gapBefore;  // a piece past the run: the run stops at a gap
};

Run RunOf(const PieceNaming& naming, const std::vector<std::string>& names) {
    std::set<std::int64_t> indices;
    for (const std::string& name : names) {
        if (std::optional<std::int64_t> index = naming.IndexOf(name)) {
            indices.insert(*index);
        }
    }
    Run run;
    for (std::int64_t index : indices) {
        if (index != run.length) {
            break;
        }
        ++run.length;
    }
    // Past the run, a name of the naming is a piece beyond a gap, unless it is one of the
    // files a splitter writes beside a set of that name (notes.sh beside notes.aa, notes.ab).
    for (const std::string& name : names) {
        std::optional<std::int64_t> index = naming.IndexOf(name);
        if (index && *index > run.length && !IsSideFileName(naming, name) &&
            (!run.gapBefore || *index < *run.gapBefore)) {
            run.gapBefore = index;
        }
    }
    return run;
}

}  // namespace

bool IsSideFileName(const PieceNaming& naming, std::string_view name) {
    const std::string base = naming.BaseName() + ".";
    if (name.size() <= base.size() || !name.starts_with(base)) {
        return false;
    }
    std::string extension(name.substr(base.size()));
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return std::ranges::find(kSideFileExtensions, extension) != std::end(kSideFileExtensions);
}

bool PieceSet::MayBePiece(std::string_view name) const {
    const std::optional<std::int64_t> index = naming.IndexOf(name);
    return index &&
           (*index < static_cast<std::int64_t>(pieces.size()) || !IsSideFileName(naming, name));
}

std::int64_t PieceSet::TotalSize() const {
    std::int64_t total = 0;
    for (const PieceFile& piece : pieces) {
        total += piece.size;
    }
    return total;
}

SetFinding FindPieceSet(const std::string& firstPiecePath) {
    SetFinding finding;
    const PathParts parts = SplitPath(firstPiecePath);
    const std::string folder = parts.directory;
    const std::string firstName = parts.name + parts.extension;
    std::vector<PieceNaming> namings = PieceNaming::ForFirstPiece(firstName);
    if (namings.empty()) {
        finding.problem = SetProblem::NotAFirstPiece;
        finding.path = firstPiecePath;
        return finding;
    }

    std::vector<std::string> names;
    {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                                ::closedir);
        if (!dir) {
            finding.problem = SetProblem::FolderUnreadable;
            finding.path = folder.empty() ? "." : folder;
            return finding;
        }
        while (const dirent* entry = ::readdir(dir.get())) {
            names.emplace_back(entry->d_name);
        }
    }

    // The naming whose run is longest without a gap; where every run stops at a gap, the
    // longest, to name its gap. Ties go to the likelier naming, the earlier one. A naming that
    // one file alone cannot show (xa, x05, xaa.part) is taken only with its second piece.
    std::optional<std::size_t> best;
    Run bestRun;
    for (std::size_t k = 0; k < namings.size(); ++k) {
        const Run run = RunOf(namings[k], names);
        if (namings[k].NeedsSecondPiece() && run.length < 2) {
            continue;
        }
        const bool better = !best || (!run.gapBefore && bestRun.gapBefore) ||
                            (run.gapBefore.has_value() == bestRun.gapBefore.has_value() &&
                             run.length > bestRun.length);
        if (better) {
            best = k;
            bestRun = run;
        }
    }
    if (!best) {
        finding.problem = SetProblem::NotAFirstPiece;
        finding.path = firstPiecePath;
        return finding;
    }
    const PieceNaming& naming = namings[*best];
    if (std::optional<std::string> before = naming.NameBeforeFirst();
        before && std::ranges::find(names, *before) != names.end()) {
        finding.problem = SetProblem::NotTheFirst;
        finding.path = folder + *before;
        return finding;
    }
    // NAME.002 is never a first piece, whatever is beside it: the set's first ones are gone.
    if (naming.StartsLate()) {
        finding.problem = SetProblem::FirstMissing;
        finding.path = folder + *naming.NameBeforeFirst();
        return finding;
    }
    if (bestRun.length == 0) {
        // The first piece itself is not in its folder (or was not when it was listed).
        finding.problem = SetProblem::NotRegular;
        finding.path = firstPiecePath;
        finding.error = IsRegularFile(firstPiecePath, /*followLinks=*/false) ? ENOENT : errno;
        return finding;
    }
    if (bestRun.gapBefore) {
        finding.problem = SetProblem::Gap;
        finding.path = folder + naming.NameAt(bestRun.length);
        return finding;
    }

    // Zelto's split of these pieces was cut short: they are not all. A stranger's file of that
    // name in a sticky folder says nothing of ours.
    const std::string unfinished = SetMembers(naming.BaseName()).UnfinishedMark();
    if (std::ranges::find(names, unfinished) != names.end()) {
        struct stat status;
        const std::string path = folder + unfinished;
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            CFolderTrust(folder).Trusted(path)) {
            finding.problem = SetProblem::Unfinished;
            finding.path = path;
            return finding;
        }
    }

    PieceSet set;
    set.folder = folder;
    set.naming = naming;
    const CFolderTrust trust(folder);
    for (std::int64_t index = 0; index < bestRun.length; ++index) {
        PieceFile piece{naming.NameAt(index), 0};
        struct stat status;
        // Never through a link, as the restore reads its pieces: a link could hand over any file
        // the user may read (as root, any file at all). A FIFO or device is never opened.
        if (!IsRegularFile(folder + piece.name, /*followLinks=*/false) ||
            ::lstat((folder + piece.name).c_str(), &status) != 0) {
            finding.problem = SetProblem::NotRegular;
            finding.path = folder + piece.name;
            finding.error = errno;
            return finding;
        }
        // Anyone may put the next piece of our set beside ours in /tmp: the joined file would
        // end in their bytes.
        if (!trust.Trusted(folder + piece.name)) {
            finding.problem = SetProblem::NotTrusted;
            finding.path = folder + piece.name;
            return finding;
        }
        piece.size = status.st_size;
        set.pieces.push_back(std::move(piece));
    }
    // Every piece but the last has the first one's size: any other set was not cut by size.
    for (std::size_t k = 1; k + 1 < set.pieces.size(); ++k) {
        if (set.pieces[k].size != set.pieces[0].size) {
            finding.problem = SetProblem::UnequalSizes;
            finding.path = folder + set.pieces[k].name;
            return finding;
        }
    }
    set.neighbours = std::move(names);
    finding.set = std::move(set);
    return finding;
}

}  // namespace zelto
