// A reader over the piece lines of a restore list, beside the copy's own reader: the checks made
// before anything is written look at exactly the lines the copy will read, without holding the
// names in memory.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"

namespace zelto {

class CListedPieces {
  public:
    // Opens the list (never through a symbolic link) and reads its count line. False when it
    // cannot be opened.
    bool Open(const std::string& listPath);
    // The count line by the atoi rule; below 1 for no list a split writes.
    std::int64_t Count() const { return m_count; }
    // The next piece line, up to Count() of them; false once they are all read. A count larger
    // than the names gives one empty line (no bare name) where the file ends, and then false.
    bool Next(std::string& line);
    // The file ended before the count did.
    bool Ended() const { return m_ended; }

  private:
    CStdioFile m_file;
    std::int64_t m_count = 0;
    std::int64_t m_read = 0;
    bool m_ended = false;
};

}  // namespace zelto
