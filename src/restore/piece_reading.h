// One piece read on its own, as every job reads its pieces, for a check that hashes pieces side
// by side on workers of its own (the repair's look at the pieces its checksum file vouches for).
#pragma once

#include <string>

#include "platform/sha256.h"
#include "restore/join_engine.h"
#include "restore/set_check.h"

namespace zelto {

// Reads the piece at `path` through the join engine on this thread (never through a link, no
// stranger's in a sticky folder, no further than its size when opened, refused when it gives
// more or fewer bytes or is written to meanwhile) into `digest`. Missing when it is not there as
// a regular file, Unreadable when it is but cannot be read whole, else Sound (the caller
// compares the digest).
// `keepAlive` hears of the bytes read so far now and then, as the engine's does.
PieceState ReadPiece(const std::string& path, Sha256Digest& digest,
                     const JoinEngine::KeepAlive& keepAlive = {});

}  // namespace zelto
