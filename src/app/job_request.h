// A job as a front end asks for it: the file the user chose and the options in named types.
// The store keeps the options as 32-bit numbers (0 or 1 for a switch, 1 meaning on); a request
// says once what they mean, and the jobs are built from it.
#pragma once

#include <cstdint>
#include <string>

#include "settings/job_options.h"

namespace zelto {

enum class JobKind { Split, Restore };

// How a piece's number is written after its name.
enum class PieceNumbers {
    Plain,       // .0, .1, ... .10
    ZeroPadded,  // .000, .001, ... .010
};

// Which files a split writes beside its pieces.
struct SetFiles {
    bool batchFile = true;
    bool restoreList = true;
    bool checksumFile = true;
    bool shJoiner = true;
    std::int32_t recoveryPieces = 0;  // recovery files that rebuild this many pieces; 0: none
};

struct SplitRequest {
    std::string input;
    std::string folder;                // where the pieces go; empty: the input's own folder
    std::int64_t pieceSize = 1457664;  // 64 bits: fat32 and dvd are past 2147483647
    std::int32_t pieceCount = 0;  // above 0: this many pieces of equal size, in place of the size
    std::int32_t firstNumber = 0;
    PieceNumbers numbers = PieceNumbers::Plain;
    bool confirmEach = false;
    SetFiles files;
    // The bytes come from standard input, as they arrive; `input` names the set (the file a
    // restore rebuilds) and its folder, when no folder is given, the pieces' folder.
    bool fromStandardInput = false;
    // Each piece goes to this command's standard input (sh -c, $FILE the piece) instead of
    // into a file; empty: none.
    std::string filter;

    static SplitRequest From(const std::string& input, const SplitOptions& options);
};

// A restore, a verify or a repair.
struct RestoreRequest {
    std::string path{};    // a restore list or the first piece of a set (a repair: also its .par2)
    std::string folder{};  // the working folder as stored or given; empty: the list's own folder
    bool confirmEach = false;
    bool removePieces = false;  // once the rebuilt file is in place and proven
    // The joined bytes go to standard output, each piece once it is checked; no file is made.
    bool toStandardOutput = false;

    static RestoreRequest From(const std::string& path, const RestoreOptions& options);
};

}  // namespace zelto
