// Reads a recovery set from PAR2 files, whoever wrote them. Packets are found wherever they are
// in a file and believed only when their MD5 checks out; packets of other sets, damaged ones and
// anything between them are passed over. Memory stays bounded by what the chosen set's main
// packet can describe, and the work by a few times the files' size.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <vector>

#include "recovery/par2_packets.h"

namespace zelto::recovery {

struct RecoverySliceSource {
    std::string path;
    std::uint64_t dataOffset = 0;  // where its slice-size bytes start
};

struct RecoverySet {
    RecoverySetDescription description;  // names: the Unicode name where there is one
    std::map<std::uint32_t, RecoverySliceSource> recovery;  // by exponent
    std::uint64_t inputSlices = 0;
};

// The set in the files at `paths` (the one whose main packet they hold most often), or a
// message saying why none can be used.
std::expected<RecoverySet, std::string> ReadRecoverySet(const std::vector<std::string>& paths);

}  // namespace zelto::recovery
