// What the check files beside a set say of its pieces and of the joined file: Total Commander's
// and Double Commander's NAME.CRC, NAME.sfv, NAME.md5, NAME.sha256 (Zelto's own among them) and
// the folder's SHA256SUMS and MD5SUMS, NAME being the pieces' base name (any letter case for the
// extension).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "join/piece_set.h"
#include "set/check_files.h"

namespace zelto {

struct Expectation {
    CheckKind kind;
    std::optional<std::string> digest;  // none when the file gave two for the name
    std::string source;                 // the check file's path
};

struct SetChecks {
    std::string outputName;    // from a check file, else the pieces' base name
    bool outputNamed = false;  // the name came from a check file
    std::map<std::string, std::vector<Expectation>, std::less<>> pieces;  // by piece name
    std::vector<Expectation> whole;
    std::optional<std::int64_t> wholeSize;   // NAME.CRC's size=
    std::vector<std::string> sources;        // the check files read that name the set
    std::vector<std::string> splitterFiles;  // files the splitter wrote beside the pieces (.CRC)

    // Every piece, or the whole file, is vouched for by a digest.
    bool Proves(const PieceSet& set) const;
};

enum class ChecksProblem {
    None,
    Unreadable,     // a check file is there but cannot be read (path: it)
    MissingPiece,   // a check file names a piece of the set that is not there (path: the piece)
    NotInChecks,    // a check file names some pieces but not this one (path: the piece)
    BadOutputName,  // the name a check file gives cannot be used (path: the check file)
    SizeDiffers,    // the pieces add up to another size than NAME.CRC says (path: it)
};

struct ChecksFinding {
    SetChecks checks;
    ChecksProblem problem = ChecksProblem::None;
    std::string path;
};

ChecksFinding ReadSetChecks(const PieceSet& set);

}  // namespace zelto
