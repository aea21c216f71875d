// A real write error on demand: while one of these lives, no file of this process (or of a
// child started meanwhile) may grow past `bytes`, and a write past it fails with EFBIG. The
// signal that would otherwise end the process (SIGXFSZ) is ignored meanwhile.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>

namespace zelto::testing {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    struct rlimit m_old;
    struct sigaction m_oldAction;
};

}  // namespace zelto::testing
