// One restore run: rebuilds a file from a restore list and the pieces it names.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui_host.h"
#include "split/file_record.h"

namespace zelto {

class CRestoreJob {
  public:
    // `destPath` names the working folder through its directory part only: both the pieces and
    // the rebuilt file are looked for there. The list's own path gives the list's folder.
    CRestoreJob(UiHost& host, const std::string& listPath, const std::string& destPath,
                std::int32_t confirmEach);

    // 0 when every listed piece was appended; 1 for any early end, after its own boxes.
    std::int32_t Restore();

  private:
    UiHost& m_host;
    CFileRecord m_list;
    CFileRecord m_piece;
    CFileRecord m_output;
    CFileRecord m_dest;
    std::int32_t m_confirmEach;
};

}  // namespace zelto
