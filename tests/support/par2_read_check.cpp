/*
 * Reads one PAR2 file and tests the accepted set property by property, returning at the first one
 * broken; a refused file passes as long as the refusal carries a message.
 */
#include "par2_read_check.h"

#include "platform/file.h"
#include "recovery/par2_reader.h"

namespace zelto::testing {

std::string CheckPar2Read(const std::string& path) {
    using namespace zelto::recovery;
    const auto set = ReadRecoverySet({path});
    if (!set) {
        return set.error().empty() ? "a refusal without a message" : "";
    }
    const std::uint64_t slice = set->description.sliceSize;
    if (slice == 0 || slice % 4 != 0) {
        return "slice size " + std::to_string(slice);
    }
    std::uint64_t slices = 0;
    for (const InputFileEntry& file : set->description.files) {
        if (file.slices.size() != SliceCount(file.length, slice)) {
            return "slice checksums do not match the length";
        }
        slices += file.slices.size();
    }
    if (slices != set->inputSlices || slices > kMaxInputSlices) {
        return "input slices " + std::to_string(slices);
    }
    const std::int64_t size = FileSize(path);
    // Each recovery slice must lie wholly inside the file: with a slice size of 8 and a file of
    // 100 bytes, its data may start at 92 at the latest.
    for (const auto& [exponent, source] : set->recovery) {
        if (exponent >= kMaxRecoverySlices ||
            source.dataOffset + slice > static_cast<std::uint64_t>(size)) {
            return "recovery slice past the end of the file";
        }
    }
    return "";
}

}  // namespace zelto::testing
