// One split run: cuts the input into numbered pieces, then (on request of the job driver) writes
// beside them the restore batch file, the restore list, the checksum file and the sh joiner.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_record.h"
#include "platform/sha256.h"
#include "platform/ui_host.h"
#include "set/set_members.h"
#include "set/travel_name.h"

namespace zelto {

class CFile;
class CStdioFile;
class DigestList;
class FolderSync;
class SplitPieceConsumer;

// Bytes copied per read and write; the one buffer of a run.
inline constexpr std::size_t kCopyBufferSize = 655360;
// Bytes per slot of the hashers' ring (eight slots), and per copy when the bytes are hashed.
inline constexpr std::size_t kHashSlotSize = 98304;

class CSplitJob {
  public:
    // `destFolder` is joined directly with the input's base name to form the target record,
    // whose directory and name give every piece name and the batch and list file names.
    CSplitJob(UiHost& host, const std::string& inputPath, const std::string& destFolder,
              std::int64_t pieceSize, std::int32_t firstNumber, std::int32_t noZeroPad,
              std::int32_t confirmEach);
    CSplitJob(CSplitJob&&) noexcept;
    ~CSplitJob();

    // Which of the files the caller will ask for after the pieces. Split refuses, before the
    // first piece, a name with a control character (no file of the set can carry it) and a file
    // of the set that would be the input, so that such a run leaves nothing behind. A name the
    // batch file or the list cannot carry (CP932 lacks a character, Windows cannot open it)
    // still gets its pieces: that file is left out (LeavesOut). None, unless told.
    // A checksum file asked for makes Split hash every piece and the whole input from the
    // copy's own buffers (the input is still read once).
    void WillWrite(bool batchFile, bool restoreList, bool sumFile = false, bool shFile = false) {
        m_willWriteBatch = batchFile;
        m_willWriteList = restoreList;
        m_willWriteSums = sumFile;
        m_willWriteSh = shFile;
    }

    // Recovery files for `count` pieces (0: none) will follow the pieces: Split refuses, before
    // the first piece, one that would be the input or that a join would rebuild the input over.
    void WillWriteRecovery(std::uint32_t count) { m_recoveryCount = count; }
    // Told of every piece as it is finished (not owned; null: nobody). It sees the run from
    // its Begin to its last piece; a run that ends early just stops calling it.
    void SetPieceConsumer(SplitPieceConsumer* consumer) { m_pieceConsumer = consumer; }
    // The bare names of the pieces of the last run, in order.
    std::vector<std::string> PieceFileNames() const;
    // A line the checksum file gets for another file of the set (a recovery file), before the
    // whole file's.
    void AddSumFileLine(std::string name, const Sha256Digest& digest) {
        m_extraSums.emplace_back(std::move(name), digest);
    }

    // Writes the pieces. 0 when every piece was written, 1 for any early end (a refusal, a
    // failure, an input that shrank or the user's stop); the cause has been shown in its own
    // boxes.
    std::int32_t Split();
    // The input is the descriptor `fd` (standard input), read as it arrives: each piece is
    // written as its bytes come, and the count is known only at the end. The path given to the
    // constructor then names the set (the file a restore rebuilds), not a file to read.
    void FromStream(int fd) { m_streamFd = fd; }
    bool Streams() const { return m_streamFd >= 0; }
    // Each piece goes to `command`'s standard input (run by sh -c, $FILE the piece's path)
    // instead of into a file, as GNU split's --filter; empty: none. The checksum file still
    // describes the pieces' bytes; a command that fails stops the run.
    void SetFilter(std::string command) { m_filter = std::move(command); }
    bool Filters() const { return !m_filter.empty(); }
    // The restore batch file beside the pieces; 0 when written.
    std::int32_t WriteBatchFile();
    // The restore list (.zlt) beside the pieces; 0 when written.
    std::int32_t WriteRestoreList();
    // The checksum file (.sha256, in sha256sum's format) beside the pieces; 0 when written. Needs
    // a Split run told that it will be written.
    std::int32_t WriteSumFile();
    // The POSIX sh joiner (.sh) beside the pieces; 0 when written. It checks the joined file's
    // hash when the split hashed its pieces.
    std::int32_t WriteShFile();

    // Waits until the pieces and the files written beside them are on disk, with their names;
    // the job's success may be reported only after this. Throws CFileException when the
    // system cannot flush one of them. Nothing to do without a Split run.
    void MakeDurable();

    // The name of piece number `n`: the full path for mode 1, the bare file name otherwise.
    // The first number of 1000 or more in this job shows the 999 box first, once per job (the
    // name is still built and returned).
    std::string PieceName(const CFileRecord& record, std::int32_t n, std::int32_t mode);

    // After Split: whether the batch file or the list asked for is left out because the
    // input's name cannot be carried in it, and the one line that says why and how to join the
    // pieces (empty when nothing was left out). The caller writes what is not left out.
    bool LeavesOut(TravelFile file) const {
        return file == TravelFile::BatchFile ? m_batchLeftOut : m_listLeftOut;
    }
    const std::string& LeftOutNote() const { return m_leftOutNote; }

    // Whether the last Split or writer ended early because the user chose to stop.
    bool Stopped() const { return m_stopped; }
    // The pieces the last Split wrote whole, and those it created (one more when it ended
    // inside a piece).
    std::int64_t PiecesWritten() const { return m_piecesWritten; }
    std::int64_t PiecesCreated() const { return m_piecesCreated; }
    // The first `count` pieces' names as one phrase: "DATA.0", or "DATA.0 to DATA.4".
    std::string PieceSpan(std::int64_t count) const;
    // The bare name of the run's piece `k` (from 0).
    std::string PieceNameOfRun(std::int64_t k) const { return PieceFileName(m_firstNumber + k); }

    const CFileRecord& Source() const { return m_source; }
    const CFileRecord& Target() const { return m_target; }
    std::int64_t PieceCount() const { return m_pieceCount; }

    // The names of this run's set, and its recovery files for this run's piece count (or none).
    SetMembers Members() const { return SetMembers(m_target.GetName()); }
    std::vector<std::string> RecoveryNames() const;

  private:
    // Whether this run was told it will write `file`.
    bool Writes(SetFile file) const;
    // The bare name of piece number `n`, without the 999 box.
    std::string PieceFileName(std::int64_t n) const;
    // The path of the set's own file (batch file, list, checksum file, sh joiner, or a piece)
    // whose name a restore would rebuild the input under, or empty when there is none.
    std::string SetFileNamedLikeTheSource() const;
    bool CheckPieceCount();
    // The set's own names must fit the folder's limit (255 bytes on most file systems): a name
    // too long for NAME.sha256 would fail after every piece was written. False after the boxes.
    bool SetNamesFit();
    // Removes the batch file, list, checksum file, sh joiner and recovery files of this set's
    // names that an earlier split left and this run will write afresh or not at all, and the
    // earlier pieces numbered past this run's last, so that no stale one describes or joins
    // the new pieces. False after the boxes when one cannot be removed.
    bool RemoveEarlierSetFiles();
    // The destination's file system must hold the largest piece and the whole set: a piece
    // FAT cannot hold, or a set larger than the space left, is refused before anything is
    // written rather than found out gigabytes later. False after the boxes.
    bool DestinationHasRoom();
    // Split from the stream; called by Split after its first checks.
    std::int32_t SplitStream();
    // The checks that would end the run, all made before the first piece is created.
    bool CheckBeforeFirstPiece();
    // Creates NAME.zelto-unfinished just before the first piece (or takes an earlier run's of
    // ours); without one (a name too long, a stranger's file of that name) the run goes on.
    void MarkUnfinished();
    // Removes it once the last piece is closed; false after the boxes when it stays.
    bool ClearUnfinished();
    // The sh joiner's and the checksum file's names: false after the boxes for a name with a
    // control character.
    bool ScriptNamesUsable();
    // Why the batch file cannot carry this set's names (a Japanese text for Tr), or nullptr.
    const char* BatchFileNameRefusal() const;
    // Leaves out the batch file and the list asked for whose format cannot carry the names,
    // with the note that says so.
    void LeaveOutTravelFilesNamesCannotCarry();
    // The name of a piece this run writes, of a later piece it removes or of a recovery file it
    // writes or removes that is the input itself (under any name), found among the names in
    // the pieces' folder; empty when there is none. A split of a set's own piece or .par2
    // would otherwise remove or write over the rest of that set.
    std::string PieceThatIsTheSource() const;
    // The common start of both writers: the confirmation, the name checks and the file created
    // beside the pieces. The input's name in CP932, or nullopt after the boxes of the refusal.
    std::optional<std::string> BeginTravelFile(TravelFile kind, CStdioFile& file);
    // The path of `file` beside the pieces, or nullopt after the boxes when it would be the
    // input itself.
    std::optional<std::string> BesidePath(SetFile file);
    // Creates `path` for writing, never through a link; false after the boxes.
    bool CreateBeside(const std::string& path, CFile& file, bool executable);
    // A file of the set, written in full and about to be closed, to be flushed to disk.
    void Written(const CFile& file);

    UiHost& m_host;
    CFileRecord m_source;
    CFileRecord m_target;
    std::int64_t m_pieceCount = 0;
    // The input's size: as the path gave it, then as the opened file gives it (fstat), so an
    // input renamed over in between is split whole, never cut at the other file's size.
    std::int64_t m_sourceSize = 0;
    std::int32_t m_firstNumber;
    std::int64_t m_pieceSize;  // 64 bits: fat32 and dvd are past 2147483647
    std::int32_t m_noZeroPad;
    std::int32_t m_confirmEach;
    bool m_willWriteBatch = false;
    bool m_willWriteList = false;
    bool m_willWriteSums = false;  // the pieces are hashed while they are copied
    bool m_willWriteSh = false;
    bool m_batchLeftOut = false;
    bool m_listLeftOut = false;
    std::string m_leftOutNote;
    bool m_stopped = false;
    int m_streamFd = -1;
    std::string m_filter;
    std::int64_t m_piecesWritten = 0;
    std::int64_t m_piecesCreated = 0;
    // Filled by a Split run that hashes: one digest per piece (kept on disk beside the pieces
    // when there are many), and the whole input's.
    std::unique_ptr<DigestList> m_pieceDigests;
    std::optional<Sha256Digest> m_wholeDigest;
    bool m_tooManyNumbersShown = false;
    std::uint32_t m_recoveryCount = 0;
    SplitPieceConsumer* m_pieceConsumer = nullptr;
    std::vector<std::pair<std::string, Sha256Digest>> m_extraSums;
    // From the first piece on: flushes the set's files behind the work.
    std::unique_ptr<FolderSync> m_sync;
    // NAME.zelto-unfinished while the pieces are written, or empty.
    std::string m_unfinishedMark;
};

}  // namespace zelto
