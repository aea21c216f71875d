#include "join/set_checks.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <unordered_set>

#include "platform/control_bytes.h"
#include "platform/file.h"
#include "platform/folder_trust.h"
#include "set/set_members.h"

namespace zelto {

namespace {

// Names a BASE-named file gives besides the pieces: one of them is the joined file. More than a
// few, and the file is no set's check file; these are not kept.
constexpr std::size_t kMaxOtherNames = 8;

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Reads a file line by line, without its line ends (CR LF or LF), a UTF-8 byte-order mark at
// its start dropped. A line longer than kMaxTextLine keeps its first kMaxTextLine bytes. False
// when the file cannot be opened or read (a folder, a FIFO, no permission, a read error).
bool ForEachFileLine(const std::string& path, const std::function<void(std::string_view)>& take) {
    CFile file;
    // Never through a link, as the checksum file beside a list is read.
    if (!file.Open(path, CFile::modeRead | CFile::noFollow)) {
        return false;
    }
    std::string line;
    bool cut = false;  // the rest of an over-long line is being skipped
    bool first = true;
    auto end = [&] {
        if (first && std::string_view(line).starts_with("\xEF\xBB\xBF")) {
            line.erase(0, 3);
        }
        first = false;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        take(line);
        line.clear();
        cut = false;
    };
    char chunk[65536];
    try {
        while (std::size_t got = file.Read(chunk, sizeof chunk)) {
            std::string_view text(chunk, got);
            while (!text.empty()) {
                const std::size_t lineEnd = text.find('\n');
                const std::string_view part = text.substr(0, lineEnd);
                if (!cut) {
                    line.append(part.substr(0, kMaxTextLine - line.size()));
                    cut = line.size() == kMaxTextLine;
                }
                if (lineEnd == std::string_view::npos) {
                    break;
                }
                end();
                text.remove_prefix(lineEnd + 1);
            }
        }
    } catch (const CFileException&) {
        return false;
    }
    if (!line.empty()) {
        end();
    }
    return true;
}

bool IsBareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
           name.find('/') == std::string_view::npos && !HasControlByte(name);
}

// One file of digests or CRCs and what it said of the names that matter here.
struct DigestFile {
    std::string path;
    CheckKind kind = CheckKind::Sha256;
    bool sfv = false;
    bool ofTheSet = false;  // named after the set, not shared by the folder (SHA256SUMS)
    CheckEntries entries;
    std::set<std::string> others;  // names neither of a piece nor of the set's naming
};

}  // namespace

bool SetChecks::Proves(const PieceSet& set) const {
    if (!whole.empty()) {
        return true;
    }
    return std::ranges::all_of(set.pieces, [&](const PieceFile& piece) {
        auto at = pieces.find(piece.name);
        return at != pieces.end() && !at->second.empty();
    });
}

ChecksFinding ReadSetChecks(const PieceSet& set) {
    ChecksFinding finding;
    SetChecks& checks = finding.checks;
    const std::string base = set.naming.BaseName();
    std::unordered_set<std::string> pieceNames;
    for (const PieceFile& piece : set.pieces) {
        pieceNames.insert(piece.name);
    }
    auto ofTheFamily = [&](const std::string& name) { return set.MayBePiece(name); };
    auto fail = [&](ChecksProblem problem, std::string path) {
        finding.problem = problem;
        finding.path = std::move(path);
        return finding;
    };

    std::vector<std::string> crcFiles;
    std::vector<DigestFile> files;
    // A stranger's check file in a sticky folder is not taken: it would name the joined file
    // after one of ours, which the join then replaces without asking.
    const CFolderTrust trust(set.folder);
    for (const std::string& name : set.neighbours) {
        DigestFile file;
        file.path = set.folder + name;
        if (!trust.Trusted(file.path)) {
            continue;
        }
        file.kind = CheckKind::Sha256;
        if (EqualsNoCase(name, base + ".crc")) {
            crcFiles.push_back(file.path);
            continue;
        }
        if (EqualsNoCase(name, base + ".sfv")) {
            file.kind = CheckKind::Crc32;
            file.sfv = true;
            file.ofTheSet = true;
        } else if (EqualsNoCase(name, base + ".md5")) {
            file.kind = CheckKind::Md5;
            file.ofTheSet = true;
        } else if (EqualsNoCase(name, base + ".sha256")) {
            file.ofTheSet = true;
        } else if (EqualsNoCase(name, "MD5SUMS")) {
            file.kind = CheckKind::Md5;
        } else if (!EqualsNoCase(name, "SHA256SUMS")) {
            continue;
        }
        files.push_back(std::move(file));
    }
    // Files of the set first: they tell the joined file's name, which the shared ones are read
    // for.
    std::stable_partition(files.begin(), files.end(),
                          [](const DigestFile& file) { return file.ofTheSet; });

    std::optional<std::string> crcName;
    for (const std::string& path : crcFiles) {
        CrcFileInfo info;
        if (!ForEachFileLine(path, [&](std::string_view line) { ParseCrcLine(line, info); })) {
            return fail(ChecksProblem::Unreadable, path);
        }
        checks.sources.push_back(path);
        checks.splitterFiles.push_back(path);
        if (info.Name()) {
            if (!IsBareName(*info.Name()) || (crcName && *crcName != *info.Name())) {
                return fail(ChecksProblem::BadOutputName, path);
            }
            crcName = info.Name();
        }
        if (info.size) {
            if (*info.size != set.TotalSize()) {
                return fail(ChecksProblem::SizeDiffers, path);
            }
            checks.wholeSize = info.size;
        }
        if (info.crc32) {
            checks.whole.push_back({CheckKind::Crc32, info.crc32, path});
        }
    }

    auto readDigests = [&](DigestFile& file, const std::function<bool(const std::string&)>& keep) {
        return ForEachFileLine(file.path, [&](std::string_view line) {
            std::optional<CheckLine> parsed =
                file.sfv ? ParseSfvLine(line) : ParseDigestLine(line, file.kind);
            if (!parsed) {
                return;
            }
            // The set's own recovery files, which Zelto's checksum file names too, are no
            // name for the joined file.
            if (!ofTheFamily(parsed->name) && !SetMembers(base).IsRecoveryFile(parsed->name)) {
                if (!keep(parsed->name)) {
                    return;
                }
                if (file.ofTheSet && !file.others.contains(parsed->name)) {
                    if (file.others.size() == kMaxOtherNames) {
                        return;
                    }
                    file.others.insert(parsed->name);
                }
            }
            AddCheckLine(file.entries, std::move(*parsed));
        });
    };

    // The joined file's name: NAME.CRC's; else the one other name the set's own files give
    // (Zelto's NAME.sha256 names the whole file so); else the base name.
    std::set<std::string> others;
    for (DigestFile& file : files) {
        if (!file.ofTheSet) {
            break;
        }
        if (!readDigests(file, [](const std::string&) { return true; })) {
            return fail(ChecksProblem::Unreadable, file.path);
        }
        others.insert(file.others.begin(), file.others.end());
    }
    checks.outputName = base;
    // The whole file's name as the digest files write it, which may be CP932.
    std::string wholeName = base;
    std::string namedBy;
    if (crcName) {
        checks.outputName = wholeName = *crcName;
        checks.outputNamed = true;
        namedBy = crcFiles.front();
    } else if (others.size() == 1 || others.contains(base)) {
        wholeName = others.size() == 1 ? *others.begin() : base;
        checks.outputNamed = true;
        for (const DigestFile& file : files) {
            if (file.others.contains(wholeName)) {
                namedBy = file.path;
                break;
            }
        }
        std::optional<std::string> utf8 = NameAsUtf8(wholeName);
        if (!utf8) {
            return fail(ChecksProblem::BadOutputName, namedBy);
        }
        checks.outputName = *utf8;
    }
    if (checks.outputNamed) {
        const bool isCheckFile =
            std::ranges::any_of(files,
                                [&](const DigestFile& file) {
                                    return file.path == set.folder + checks.outputName;
                                }) ||
            std::ranges::find(crcFiles, set.folder + checks.outputName) != crcFiles.end();
        if (!IsBareName(checks.outputName) || ofTheFamily(checks.outputName) || isCheckFile) {
            return fail(ChecksProblem::BadOutputName, namedBy);
        }
    }

    for (DigestFile& file : files) {
        auto ofTheWhole = [&](const std::string& name) {
            return name == wholeName || name == checks.outputName;
        };
        if (!file.ofTheSet && !readDigests(file, ofTheWhole)) {
            return fail(ChecksProblem::Unreadable, file.path);
        }
        bool namesAPiece = false;
        bool namesTheWhole = false;
        for (const auto& [name, digest] : file.entries) {
            if (ofTheWhole(name)) {
                checks.whole.push_back({file.kind, digest, file.path});
                namesTheWhole = true;
            } else if (pieceNames.contains(name)) {
                checks.pieces[name].push_back({file.kind, digest, file.path});
                namesAPiece = true;
            } else if (ofTheFamily(name)) {
                // A piece the file knows of is not there: the last one, or beyond a gap.
                return fail(ChecksProblem::MissingPiece, set.folder + name);
            }
        }
        if (namesAPiece) {
            for (const PieceFile& piece : set.pieces) {
                if (!file.entries.contains(piece.name)) {
                    return fail(ChecksProblem::NotInChecks, set.folder + piece.name);
                }
            }
        }
        // A file named after the set that vouches for nothing in it cannot be passed over; a
        // folder's SHA256SUMS or MD5SUMS that names nothing of it says nothing of it.
        if (file.ofTheSet && !namesAPiece && !namesTheWhole) {
            return fail(ChecksProblem::NotInChecks, set.folder + checks.outputName);
        }
        if (namesAPiece || namesTheWhole) {
            checks.sources.push_back(file.path);
        }
    }
    return finding;
}

}  // namespace zelto
