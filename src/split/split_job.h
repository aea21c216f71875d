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

    // Which of the two files the caller will ask for after the pieces. Split refuses, before the
    // first piece, a name that none of them can carry and a batch file or list that would be
    // the input, so that such a run leaves nothing behind. Neither, unless told.
    void WillWrite(bool batchFile, bool restoreList) {
        m_willWriteBatch = batchFile;
        m_willWriteList = restoreList;
    }

    // Writes the pieces. 0 when every piece was written, 1 for any early end (a refusal, a
    // failure, an input that shrank or the user's stop); the cause has been shown in its own
    // boxes.
    std::int32_t Split();
    // The restore batch file beside the pieces; 0 when written.
    std::int32_t WriteBatchFile();
    // The restore list (.zlt) beside the pieces; 0 when written.
    std::int32_t WriteRestoreList();

    // The name of piece number `n`: the full path for mode 1, the bare file name otherwise.
    // Numbers of 1000 and more show the 999 box first (the name is still built and returned).
    std::string PieceName(CFileRecord record, std::int32_t n, std::int32_t mode);

    const CFileRecord& Source() const { return m_source; }
    const CFileRecord& Target() const { return m_target; }
    std::int64_t PieceCount() const { return m_pieceCount; }

  private:
    // The bare name of piece number `n`, without the 999 box.
    std::string PieceFileName(std::int64_t n) const;
    bool CheckPieceCount();
    // The checks that would end the run, all made before the first piece is created.
    bool CheckBeforeFirstPiece();
    // The name of a piece of this run that is the input itself under another name, found
    // among the names in the pieces' folder; empty when there is none.
    std::string PieceThatIsTheSource() const;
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
    bool m_willWriteBatch = false;
    bool m_willWriteList = false;
};

}  // namespace zelto
