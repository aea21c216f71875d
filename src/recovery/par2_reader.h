// Reads a recovery set from PAR2 files, whoever wrote them. Packets are found wherever they are
// in a file and believed only when their MD5 checks out; packets of other sets, damaged ones and
// anything between them are passed over. Memory stays bounded by what the chosen set's main
// packet can describe, and the work by a few times the files' size.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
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

// A set read, or the message saying why none can be used (std::expected, which clang's fuzz
// build cannot use with this standard library yet).
class RecoverySetRead {
  public:
    RecoverySetRead(RecoverySet set) : m_set(std::move(set)) {}
    static RecoverySetRead Refused(std::string message) {
        return RecoverySetRead(std::move(message));
    }
    bool has_value() const { return m_set.has_value(); }
    explicit operator bool() const { return has_value(); }
    const RecoverySet& operator*() const { return *m_set; }
    const RecoverySet* operator->() const { return &*m_set; }
    const std::string& error() const { return m_error; }

  private:
    explicit RecoverySetRead(std::string message) : m_error(std::move(message)) {}
    std::optional<RecoverySet> m_set;
    std::string m_error;
};

// How far the reading got: `done` of `total` bytes hashed, told after every MiB on the calling
// thread. It stops the reading by throwing.
using ReadProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// The set in the files at `paths` (the one whose main packet they hold most often), or a
// message saying why none can be used.
RecoverySetRead ReadRecoverySet(const std::vector<std::string>& paths,
                                const ReadProgress& progress = {});

}  // namespace zelto::recovery
