// One join from a first piece: the set is found beside it, checked with the check files beside
// it, and the file is rebuilt as the restore rebuilds one from its list.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui_host.h"

namespace zelto {

class CJoinJob {
  public:
    // `destFolder` (ending in '/') is where the file is rebuilt; empty for the pieces' folder.
    CJoinJob(UiHost& host, const std::string& firstPiecePath, const std::string& destFolder,
             std::int32_t confirmEach);

    // 0 when the file was rebuilt and put in place; 1 for any early end, after its own boxes.
    //
    // Every piece is found and looked at (no gap, regular files, equal sizes but the last), the
    // check files are read and the output's name is settled before anything is created; the
    // file is built under a temporary name and put in place only when whole and matching every
    // digest the check files give. Any early end leaves the folders as they were.
    std::int32_t Restore();

    // After a Restore that returned 0: removes the pieces and the check file the splitter wrote
    // (Total Commander's .CRC), but only when a check file proved the rebuilt file; otherwise
    // it says why and removes nothing. A piece replaced since it was read is kept. 0 when all
    // were removed.
    std::int32_t RemovePieces();

  private:
    struct Identity {
        dev_t device;
        ino_t inode;
    };

    bool AskToStop(const std::string& question);
    void ShowWithPath(const char* reason, const std::string& path);

    UiHost& m_host;
    std::string m_firstPiece;
    std::string m_destFolder;
    std::int32_t m_confirmEach;

    // What a Restore that returned 0 leaves for RemovePieces.
    bool m_proven = false;
    std::vector<std::string> m_removable;  // the pieces then the splitter's files
    std::vector<Identity> m_identities;    // of each, as read
};

}  // namespace zelto
