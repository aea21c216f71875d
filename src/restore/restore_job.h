// One restore run: rebuilds a file from a restore list and the pieces it names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_record.h"
#include "platform/sha256.h"
#include "platform/ui_host.h"
#include "restore/piece_removal.h"
#include "set/sum_file.h"

namespace zelto {

class CRestoreJob {
  public:
    // `destPath` names the working folder through its directory part only: both the pieces and
    // the rebuilt file are looked for there. The list's own path gives the list's folder.
    CRestoreJob(UiHost& host, const std::string& listPath, const std::string& destPath,
                std::int32_t confirmEach);

    // 0 when every listed piece was appended; 1 for any early end, after its own boxes.
    //
    // Every listed name and piece is checked before anything is created, the file is built
    // under a temporary name beside its final one and put in its place only when complete, and
    // when the list's checksum file (NAME.sha256) is beside the pieces, every piece and the
    // whole file must match it. Any early end leaves the folder as it was.
    std::int32_t Restore();
    // The joined bytes go to `fd` (standard output) instead of into a file: each piece only
    // once it has matched its line of the checksum file, so no damaged byte is written out;
    // the whole file's digest is compared at the end, when the bytes have gone.
    void ToStream(int fd) { m_streamFd = fd; }
    // After a Restore to a stream: the bytes that went out.
    std::int64_t StreamedBytes() const { return m_streamed; }

    // After a Restore that returned 0: whether the checksum file proved every piece and the
    // whole file, the files to remove once it is in place (the pieces as read, the list, and
    // the batch file, checksum file, sh joiner and recovery files beside the pieces), and the
    // rebuilt file.
    bool Proven() const { return m_proven; }
    // The pieces read, and the files beside them the split wrote for this set (their bytes read
    // now, which only a removal needs).
    std::vector<RemovableFile> FilesToRemove() const;
    std::string OutputPath() const { return m_output.GetPath(); }
    // After a Restore that returned 1: whether the user chose to stop (nothing was written).
    bool Stopped() const { return m_stopped; }

  private:
    int m_streamFd = -1;
    std::int64_t m_streamed = 0;
    // D: the destination's drive and directory, where the pieces and the output are.
    std::string Folder() const;
    // The confirmation pattern, only when confirmation is on; true when the user stops.
    bool AskToStop(const std::string& question);
    // A damaged piece (bare name): nothing was written, and verify lists every damaged piece.
    void ShowDamagedPiece(const std::string& name);
    // A reason box, then a box holding the path alone.
    void ShowWithPath(const char* reason, const std::string& path);
    // Reads the list's piece lines ahead, before anything is created: every name must be bare
    // and name a regular file, and none may be the output. With `sums` (the checksum file beside
    // the list), every piece and the output must have a line in it. False after the boxes.
    // `size` is given the pieces' sizes added up: the rebuilt file's.
    bool CheckPieces(const std::string& outputName, const SumFileDigests* sums,
                     std::uint64_t& size);
    // The output's name must be free or a regular file that may be replaced, and not too long
    // to be created. False after the boxes.
    bool CheckOutputName();
    // Records the files of the set beside the pieces, by their names, as they are now: the
    // list, the checksum file at `sumPath`, the batch file, sh joiner and recovery files.
    void RecordSetFilesBeside(const std::string& folder, const std::string& sumPath);

    UiHost& m_host;
    CFileRecord m_list;
    CFileRecord m_piece;
    CFileRecord m_output;
    CFileRecord m_dest;
    std::int32_t m_confirmEach;
    bool m_proven = false;
    bool m_twoDigests = false;  // a piece's line in the checksum file gives two digests
    bool m_stopped = false;
    std::vector<RemovableFile> m_removable;  // the pieces read
    std::vector<RemovableFile> m_beside;     // the set's files beside them, by their names
    std::vector<std::string> m_recoveryPaths;
    std::string m_sumPath, m_batchPath, m_shPath;
    std::optional<Sha256Digest> m_whole;  // the rebuilt file's, as the checksum file gave it
};

}  // namespace zelto
