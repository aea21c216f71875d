// One split run: cuts the input into numbered pieces, then (on request of the job driver) writes
// the restore batch file and the restore list beside them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui_host.h"
#include "split/file_record.h"
#include "split/travel_name.h"

namespace zelto {

class CStdioFile;

// Bytes copied per read and write; the one buffer of a run.
inline constexpr std::size_t kCopyBufferSize = 655360;

class CSplitJob {
  public:
    // `destFolder` is joined directly with the input's base name to form the target record,
    // whose directory and name give every piece name and the batch and list file names.
    CSplitJob(UiHost& host, const std::string& inputPath, const std::string& destFolder,
              std::int32_t pieceSize, std::int32_t firstNumber, std::int32_t noZeroPad,
              std::int32_t confirmEach);

    // Writes the pieces. 0 when every piece was written, 1 for any early end (a refusal, a
    // failure or the user's stop); the cause has been shown in its own boxes.
    std::int32_t Split();
    // The restore batch file beside the pieces; 0 when written.
    std::int32_t WriteBatchFile();
    // The restore list (.zlt) beside the pieces; 0 when written.
    std::int32_t WriteRestoreList();

    // The name of piece number `n`: the full path for mode 1, the bare file name otherwise.
    // The first number of 1000 or more in this job shows the 999 box first, once per job (the
    // name is still built and returned).
    std::string PieceName(CFileRecord record, std::int32_t n, std::int32_t mode);

    const CFileRecord& Source() const { return m_source; }
    const CFileRecord& Target() const { return m_target; }
    std::int64_t PieceCount() const { return m_pieceCount; }

  private:
    bool CheckPieceCount();
    // The common start of both writers: the confirmation, the name checks and the file created
    // beside the pieces. The input's name in CP932, or nullopt after the boxes of the refusal.
    std::optional<std::string> BeginTravelFile(TravelFile kind, CStdioFile& file);
    std::int32_t CopyPieces();

    UiHost& m_host;
    CFileRecord m_source;
    CFileRecord m_target;
    std::int64_t m_pieceCount = 0;
    std::int32_t m_firstNumber;
    std::int32_t m_pieceSize;
    std::int32_t m_noZeroPad;
    std::int32_t m_confirmEach;
    bool m_tooManyNumbersShown = false;
};

}  // namespace zelto
