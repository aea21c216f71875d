// The joined bytes sent to a descriptor (standard output, for `restore --stdout`), a piece at a
// time and only once the piece has been checked: the bytes wait in a spool, an unnamed file of
// our own, until the job says the oldest piece in it matched its digest (Release with its
// size), so that no damaged byte reaches the pipe. The engine may have read the next piece into
// the spool by then; its bytes stay until their own verdict.
#pragma once

#include <cstdint>
#include <string>

#include "restore/join_engine.h"

namespace zelto {

class SpoolSink : public JoinSink {
  public:
    // `fd` is written to, never closed. The spool is made in $TMPDIR, else /var/tmp, else /tmp;
    // throws CFileException when none can be made, and names that folder when the spool cannot
    // be written (a full $TMPDIR).
    explicit SpoolSink(int fd);
    ~SpoolSink() override;
    SpoolSink(const SpoolSink&) = delete;
    SpoolSink& operator=(const SpoolSink&) = delete;

    CFile* File() override { return nullptr; }
    void Append(const char* bytes, std::size_t count) override;
    void Written(std::int64_t) override {}

    // The oldest `count` bytes in the spool (a piece found sound) go out, in order. Throws
    // CFileException ("-") when the descriptor takes them no more (a closed pipe).
    void Release(std::int64_t count);
    // Bytes sent so far.
    std::int64_t Sent() const { return m_sent; }

  private:
    int m_fd;
    std::string m_spoolFolder;  // where the spool was made
    int m_spool = -1;
    bool m_copyInKernel = false;  // sendfile, for a regular file only
    std::int64_t m_start = 0;     // the first byte not sent
    std::int64_t m_held = 0;      // the end of what is in the spool
    std::int64_t m_sent = 0;
};

}  // namespace zelto
