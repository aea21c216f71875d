// The digests of a long run of parts (a split's pieces), in order, in little memory: beyond a
// few thousand they move to an unnamed temporary file in the folder the run writes to, which
// the system removes with its last descriptor, even when the process is killed. A folder whose
// file system has no unnamed files (FAT, network mounts) or no room keeps them in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/sha256.h"

namespace zelto {

class DigestList {
  public:
    // `folder` ends in '/', or is empty for the current one.
    explicit DigestList(std::string folder = {});
    ~DigestList();
    DigestList(const DigestList&) = delete;
    DigestList& operator=(const DigestList&) = delete;

    void Append(const Sha256Digest& digest);
    std::int64_t Size() const { return m_inFile + static_cast<std::int64_t>(m_held.size()); }
    // Each digest in the order appended; false, having stopped, when the file cannot be read
    // back.
    bool ForEach(const std::function<void(const Sha256Digest&)>& visit) const;
    // Forgets every digest and lets the file go.
    void Clear();

    // Digests held in memory before a batch of them is written to the file.
    static constexpr std::size_t kBatch = 8192;

  private:
    // Writes the digests held to the file; false (nothing lost) when it cannot.
    bool Spill();

    std::string m_folder;
    mutable CFile m_file;       // mutable: reading it back moves no state of the list
    bool m_noFile = false;      // no file could be made or written: memory from now on
    std::int64_t m_inFile = 0;  // digests in the file, the first ones appended
    std::vector<Sha256Digest> m_held;
};

}  // namespace zelto
