// The pieces of a set found from its first piece, looked at before anything is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "set/piece_naming.h"

namespace zelto {

struct PieceFile {
    std::string name;  // bare, in the set's folder
    std::int64_t size = 0;
};

struct PieceSet {
    std::string folder;  // the first piece's folder, ending in '/', or empty for the current one
    PieceNaming naming;
    std::vector<PieceFile> pieces;        // in join order, the first piece first
    std::vector<std::string> neighbours;  // every name in the folder, for the check files

    std::int64_t TotalSize() const;
    // Whether a name is one of the pieces, or one the naming gives a place past them (a check
    // file naming it names a piece that is not there), the splitters' side files excepted.
    bool MayBePiece(std::string_view name) const;
};

// The files other splitters and Zelto write beside a set, after its base name and a dot: never
// taken for pieces past the ones found, though a naming of two or three letters owns the name.
inline constexpr std::string_view kSideFileExtensions[] = {"sh",  "bat", "zlt",   "crc",
                                                           "sfv", "md5", "sha256"};
bool IsSideFileName(const PieceNaming& naming, std::string_view name);

enum class SetProblem {
    None,
    NotAFirstPiece,  // the name fits no naming
    NotTheFirst,     // a piece numbered before it is there (path: that piece)
    FirstMissing,    // its numbering says the set starts earlier (path: the piece before it)
    Unfinished,      // the split that made it ended early (path: NAME.zelto-unfinished)
    Gap,             // a later piece is there but one before it is missing (path: the missing)
    NotRegular,      // a piece is a folder, FIFO, device, dangling link... (path: the piece)
    NotTrusted,      // a stranger's piece in a sticky folder (path: the piece)
    UnequalSizes,    // a piece but the last differs in size from the first (path: the piece)
    FolderUnreadable,
};

struct SetFinding {
    std::optional<PieceSet> set;
    SetProblem problem = SetProblem::None;
    std::string path;  // the file the problem is about
    int error = 0;     // NotRegular: the system's reason (errno), as a refused open gives it
};

// Finds the set whose first piece is `firstPiecePath`: every naming that takes it for a first
// piece is tried against one listing of its folder, and the one whose pieces run furthest
// without a gap wins.
SetFinding FindPieceSet(const std::string& firstPiecePath);

}  // namespace zelto
