// One join from a first piece: the set is found beside it, checked with the check files beside
// it, and the file is rebuilt as the restore rebuilds one from its list.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "join/piece_set.h"
#include "join/set_checks.h"
#include "platform/ui_host.h"
#include "restore/join_engine.h"
#include "restore/piece_removal.h"
#include "restore/set_check.h"

namespace zelto {

class CJobProgressDlg;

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
    // The joined bytes go to `fd` (standard output) instead of into a file, each piece only
    // once it matched what the check files say of it (a piece they say nothing of goes out
    // unchecked); the whole file's digest is compared at the end, when the bytes have gone.
    void ToStream(int fd) { m_streamFd = fd; }
    // After a Restore to a stream: the bytes that went out.
    std::int64_t StreamedBytes() const { return m_streamed; }

    // The set checked as Restore would check it, writing nothing: the same refusals before any
    // piece is read (nullopt after their boxes), then every piece read and, where the check
    // files give its digest, compared, and the whole file's digest too. `onPiece` hears of
    // every piece in order, and `progress` how far the reading got, as CheckSet tells it.
    std::optional<SetCheckSummary> Check(
        const std::function<void(const std::string& name, PieceState state)>& onPiece,
        const CheckProgress& progress = {});

    // After a Restore that returned 0: whether a check file vouched for the rebuilt file (its
    // digest, or every piece's), the files to remove once it is in place (the pieces as read,
    // and the check file the splitter wrote, Total Commander's .CRC), and the rebuilt file.
    bool Proven() const { return m_proven; }
    const std::vector<RemovableFile>& FilesToRemove() const { return m_removable; }
    const std::string& OutputPath() const { return m_outputPath; }
    // After a Restore that returned 1: whether the user chose to stop, and whether the user
    // chose to keep the file already under the output's name (its path). Nothing was written
    // either way.
    bool Stopped() const { return m_stopped; }
    const std::string& KeptExisting() const { return m_keptExisting; }

  private:
    int m_streamFd = -1;
    std::int64_t m_streamed = 0;
    struct FoundSet {
        PieceSet set;
        SetChecks checks;
    };
    // The set beside the first piece and what its check files say of it; nullopt after the
    // boxes of a refusal.
    std::optional<FoundSet> Find();
    // Restore's road to a stream, once the set is found.
    std::int32_t RestoreToStream(const PieceSet& set, const SetChecks& checks);
    bool AskToStop(const std::string& question);
    // The pieces of `set` in order, from `at` (set to 0), each after the confirmation of its
    // own and shown in `progress`; a No sets `stopped` and ends them.
    JoinEngine::Next AskedPieces(const PieceSet& set, const std::string& outputName,
                                 CJobProgressDlg& progress, bool& stopped, std::size_t& at);
    void ShowWithPath(const char* reason, const std::string& path);
    // A damaged piece (bare name): nothing was written, and verify lists every damaged piece.
    void ShowDamagedPiece(const std::string& name);

    UiHost& m_host;
    std::string m_firstPiece;
    std::string m_destFolder;
    std::int32_t m_confirmEach;

    bool m_proven = false;
    bool m_stopped = false;
    std::string m_keptExisting;
    std::vector<RemovableFile> m_removable;
    std::string m_outputPath;
};

}  // namespace zelto
