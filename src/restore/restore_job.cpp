#include "restore/restore_job.h"

namespace zelto {

CRestoreJob::CRestoreJob(UiHost& host, const std::string& listPath, const std::string& destPath,
                         std::int32_t confirmEach)
    : m_host(host), m_confirmEach(confirmEach) {
    m_list.SetPath(listPath);
    m_dest.SetPath(destPath);
}

std::int32_t CRestoreJob::Restore() {
    return 1;
}  // TODO

}  // namespace zelto
