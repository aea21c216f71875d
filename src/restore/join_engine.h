// The one road from a set's pieces to the file they make, for every job that reads pieces: the
// restore from a list, the join from a first piece, verify (which writes nothing) and the checks
// of a repair.
//
// Each piece is opened as itself (never through a link), taken only as the folder's trust rule
// allows (CFolderTrust: in a sticky folder, no stranger's piece), and read to exactly its size,
// not written to meanwhile. Its bytes go to the sink by the range copier, shared or copied inside
// the kernel where nothing needs to see them, and to the hash threads (CopyHasher), which give
// each piece's digests and the whole's without a second pass over the same bytes.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/copy_buffer.h"
#include "platform/copy_hasher.h"
#include "platform/digests.h"
#include "platform/failure.h"
#include "platform/folder_trust.h"
#include "platform/range_copy.h"

namespace zelto {

class CFile;
class CReplacingFile;

// Where the joined bytes go: a file, written at their offsets (so the range copier may share or
// copy them inside the kernel), or a stream (a pipe) that takes them in order.
class JoinSink {
  public:
    virtual ~JoinSink() = default;
    // The file written at offsets; nullptr for a stream, which gets Append.
    virtual CFile* File() = 0;
    virtual void Append(const char* bytes, std::size_t count) = 0;
    // The first `total` bytes are in.
    virtual void Written(std::int64_t total) = 0;
};

// The output a restore builds under a temporary name: its write to disk starts behind the copy.
class ReplacingFileSink : public JoinSink {
  public:
    explicit ReplacingFileSink(CReplacingFile& file) : m_file(file) {}
    CFile* File() override;
    void Append(const char* bytes, std::size_t count) override;
    void Written(std::int64_t total) override;

  private:
    CReplacingFile& m_file;
};

class JoinEngine {
  public:
    struct Piece {
        std::string path;
        std::int64_t size = -1;  // the size the set was looked at with; -1 for any
        bool named = true;       // false: the set has no file for it (a line naming none)
    };

    enum class End {
        Read,         // read whole: its size at open (and the size given), unchanged meanwhile
        Missing,      // not there, or not named
        NotRegular,   // a link, a folder, a FIFO, a device: never read
        NotTrusted,   // a stranger's in a sticky folder
        OpenFailed,   // there, but it cannot be opened (no permission)
        IsTheOutput,  // the very file being built
        SizeDiffers,  // another size than the one given
        SizeChanged,  // more or fewer bytes than its size at open
        Changed,      // written to while it was read
        ReadFailed,   // a read error; only without a sink (with one, the CFileException passes)
    };

    struct Report {
        std::int64_t index = 0;  // counted from 0 in the order given
        std::string path;
        End end = End::Missing;
        int error = 0;            // the system's reason (errno) when it was not opened; 0: none
        Digests digests;          // of the piece when Read, of the kinds asked for
        struct ::stat status {};  // of what was opened, when Read
    };

    // The pieces are in `folder` (ending in '/', or empty for the current one), whose trust rule
    // they are taken by; `pieceKinds` and `wholeKinds` are the digests wanted of each and of all.
    JoinEngine(const std::string& folder, DigestKinds pieceKinds, DigestKinds wholeKinds);
    JoinEngine(const JoinEngine&) = delete;
    JoinEngine& operator=(const JoinEngine&) = delete;

    // The next piece, or nullopt at the end.
    using Next = std::function<std::optional<Piece>()>;
    // Hears of every piece in order, once its digests are done; false stops the run.
    using OnPiece = std::function<bool(const Report&)>;
    // The bytes of the piece being read so far, and its size, now and then.
    using KeepAlive = std::function<void(std::int64_t done, std::int64_t size)>;

    // Reads the pieces into `sink` (nullptr: read only, as verify does). With a sink the run ends
    // after the first piece that is not Read; without one it goes on. True when every piece was
    // given and heard of; false when `onPiece` stopped the run or a piece ended a run with a sink.
    bool Run(JoinSink* sink, const Next& next, const OnPiece& onPiece,
             const KeepAlive& keepAlive = {});

    // After a Run that returned true: the digests of all the bytes read, in order, and how many.
    const Digests& Whole() const { return m_whole; }
    std::int64_t Length() const { return m_length; }

    // Without threads of its own (for a worker that reads one piece among others).
    void HashOnThisThread() { m_threads = false; }

  private:
    End ReadOne(const Piece& piece, JoinSink* sink, CFile& file, Report& report,
                const KeepAlive& keepAlive);

    CFolderTrust m_trust;
    DigestKinds m_pieceKinds;
    DigestKinds m_wholeKinds;
    bool m_threads = true;
    std::unique_ptr<CopyHasher> m_hasher;  // when digests are wanted; it owns the buffers then
    CopyBuffer m_buffer;                   // else the bytes go through this, when they must
    RangeCopier m_copier;
    Digests m_whole;
    std::int64_t m_length = 0;
};

// A piece that could not be opened as one (not there, a link, a folder, no permission): the
// restore's sentence, the piece, and the system's reason (`error`, 0 for none), as the other
// failures are shown.
Failure PieceOpenFailure(const std::string& path, int error);

}  // namespace zelto
