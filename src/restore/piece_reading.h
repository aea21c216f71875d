// Reading a set's pieces as the restore reads them, for the checks that hash them: one piece
// into its own digest, and all of them in order into the whole file's.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/sha256.h"
#include "restore/set_check.h"

namespace zelto {

// Reads the piece at `path` as the restore does (never through a link, no further than its size
// when opened, refused when it gives more or fewer bytes) into `hash`, through `buffer` of
// kCopyBufferSize bytes. Missing when it is not there as a regular file, Unreadable when it is
// but cannot be read whole, else Sound (the caller compares the digest).
PieceState ReadPiece(const std::string& path, char* buffer, Sha256& hash);

// Reads the pieces at `paths` one after another into `whole`, or until `stop` is raised. A thread
// of its own reads a few buffers ahead of the hash, so that the stream costs the hash alone;
// without one to be had (ulimit -u) the pieces are read on this thread. False when a piece could
// not be read whole, true otherwise.
bool HashInOrder(const std::vector<std::string>& paths, Sha256& whole,
                 const std::atomic<bool>& stop);

}  // namespace zelto
