/*
 * Turns the stored numeric options into the typed requests that jobs are built from, field by
 * field, without touching the paths it is given.
 */
#include "app/job_request.h"

namespace zelto {

// A switch is on only when it is exactly 1, so a stored 2 counts as off. A recovery count below 0
// becomes 0, which means none; sizes, piece counts and the first number go through as stored.
SplitRequest SplitRequest::From(const std::string& input, const SplitOptions& options) {
    return SplitRequest{
        .input = input,
        .folder = options.cutPath,
        .pieceSize = options.cutSize,
        .pieceCount = options.cutParts,
        .firstNumber = options.firstExt,
        // ExtZero counts the other way round: any value but 0 means numbers without zeros.
        .numbers = options.extZero != 0 ? PieceNumbers::Plain : PieceNumbers::ZeroPadded,
        .confirmEach = options.message == 1,
        .files = SetFiles{.batchFile = options.batFile == 1,
                          .restoreList = options.zltFile == 1,
                          .checksumFile = options.sumFile == 1,
                          .shJoiner = options.shFile == 1,
                          .recoveryPieces = options.recovery > 0 ? options.recovery : 0},
        .fromStandardInput = false,
        .filter = {},
    };
}

RestoreRequest RestoreRequest::From(const std::string& path, const RestoreOptions& options) {
    // toStandardOutput is not named here, so it keeps its default, false.
    return RestoreRequest{.path = path,
                          .folder = options.pastePath,
                          .confirmEach = options.message == 1,
                          .removePieces = options.removePieces == 1};
}

}  // namespace zelto
