/*
 * Lowers only the soft RLIMIT_FSIZE for the object's lifetime; the hard limit stays as it was, so
 * the destructor can raise the soft one again without privilege.
 */
#include "file_size_limit.h"

namespace zelto::testing {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &m_oldAction);
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    struct rlimit limit = m_old;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    ::sigaction(SIGXFSZ, &m_oldAction, nullptr);
}

}  // namespace zelto::testing
