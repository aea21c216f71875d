// The split of a stream (standard input): the pieces are written as the bytes arrive, and how
// many there are is known only when the stream ends. The checksum file, list, batch file and sh
// joiner follow as for a file, from the count and sizes the run found. A split with a filter
// runs here too, a file read as a stream: each piece goes to the filter's command.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <memory>

#include "platform/command_pipe.h"
#include "platform/copy_buffer.h"
#include "platform/copy_hasher.h"
#include "platform/digest_list.h"
#include "platform/file.h"
#include "platform/folder_sync.h"
#include "platform/numbers.h"
#include "progress/job_progress_dlg.h"
#include "split/split_job.h"
#include "split/split_messages.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

// Reads until `count` bytes are there or the stream ends (a pipe gives what it has); the bytes
// read. A read error ends it too, with its errno in `error` (else 0): the bytes before it are
// still the stream's.
std::int64_t ReadFull(int fd, char* buffer, std::size_t count, int& error) {
    error = 0;
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, buffer + got, count - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    return static_cast<std::int64_t>(got);
}

}  // namespace

std::int32_t CSplitJob::SplitStream() {
    // The checks made before the first piece take the first piece's name for the set's.
    m_pieceCount = 1;
    // A filter's pieces go to its command, not into the folder: its room says nothing of them.
    if (!CheckBeforeFirstPiece() || !SetNamesFit() || (!Filters() && !DestinationHasRoom()) ||
        !RemoveEarlierSetFiles()) {
        return 1;
    }
    CopyBuffer buffer;
    std::unique_ptr<CopyHasher> hasher;
    if (m_willWriteSums) {
        hasher = std::make_unique<CopyHasher>(kHashSlotSize, /*hashWhole=*/true);
        m_pieceDigests = std::make_unique<DigestList>(m_target.GetDrive() + m_target.GetDir());
    } else {
        buffer = MakeCopyBuffer(kCopyBufferSize);
    }
    const std::size_t chunkSize = hasher ? kHashSlotSize : kCopyBufferSize;
    CJobProgressDlg progress(m_host);
    progress.Create();
    progress.SetPhase(JobPhase::Pieces);
    progress.SetRange(0, 1);  // no share of a size nobody knows: the label shows bytes and rate
    auto waitCursor = std::make_unique<WaitCursor>(m_host);
    m_sync = std::make_unique<FolderSync>();
    // How many files is not known: many, so that their flushes never hold up the stream.
    m_sync->Start(m_target.GetDrive() + m_target.GetDir(),
                  std::numeric_limits<std::int32_t>::max());

    const std::string setName = m_source.GetName() + m_source.GetExt();
    const auto start = std::chrono::steady_clock::now();
    std::int64_t number = m_firstNumber;
    std::int64_t total = 0;
    CFile piece;
    CommandPipe filter;
    std::string pieceName;
    // The piece's bytes: into its file, or to the filter's command.
    auto put = [&](const char* bytes, std::size_t count) {
        if (Filters()) {
            filter.Write(bytes, count);
        } else {
            piece.Write(bytes, count);
        }
    };
    // The piece is whole: false after the box when the filter's command failed on it.
    auto endPiece = [&]() -> bool {
        if (!Filters()) {
            Written(piece);
            piece.Close();
            return true;
        }
        if (const int status = filter.Finish(); status != 0) {
            ShowMessage(m_host, Format(Tr(split_text::kFilterFailed), {WaitStatusText(status)}));
            ShowMessage(m_host, pieceName);
            return false;
        }
        return true;
    };
    int readError = 0;
    // The stream broke: what it gave is in its pieces, and they stay.
    auto broken = [&]() {
        if (piece.IsOpen()) {
            piece.Close();
        }
        if (filter.Running()) {
            filter.Finish();
        }
        ShowFailure(m_host, {Tr(split_text::kStreamBroken), "-", readError, Failure::Action::None});
        return 1;
    };
    // One chunk of up to `count` bytes of the stream, written into the open piece (and the
    // hashes); the bytes read.
    auto readChunk = [&](std::size_t count) -> std::int64_t {
        char* bytes = hasher ? hasher->Space(count) : buffer.get();
        const std::int64_t got = ReadFull(m_streamFd, bytes, count, readError);
        if (hasher) {
            hasher->Add(static_cast<std::size_t>(got));
        }
        if (got > 0) {
            put(bytes, static_cast<std::size_t>(got));
        }
        total += got;
        return got;
    };

    for (bool ended = false; !ended;) {
        // The first bytes of a piece come before it is made: a stream that ends with a full
        // piece leaves no empty one after it.
        const auto first = static_cast<std::size_t>(
            std::min<std::int64_t>(m_pieceSize, static_cast<std::int64_t>(chunkSize)));
        char* head = hasher ? hasher->Space(first) : buffer.get();
        const std::int64_t got = ReadFull(m_streamFd, head, first, readError);
        if (got == 0) {
            if (readError != 0) {
                return broken();
            }
            break;
        }
        if (number > std::numeric_limits<std::int32_t>::max()) {
            ShowMessage(m_host, Tr(split_text::kFirstNumberTooLarge));
            return 1;
        }
        const std::string name = PieceName(m_target, static_cast<std::int32_t>(number), 1);
        if (m_confirmEach == 1 &&
            ConfirmStop(m_host, Format(Tr(split_text::kPieceQuestion), {name}),
                        Tr(split_text::kStopQuestion))) {
            m_stopped = true;
            return 1;
        }
        if (number == m_firstNumber) {
            MarkUnfinished();
        }
        pieceName = name;
        if (Filters()) {
            // The command's text is the user's own; the piece's name reaches it only as $FILE.
            if (!filter.Start(m_filter, name, {{"FILE", name}})) {
                const int error = errno;
                ShowFailure(m_host, {Tr(split_text::kFilterStartFailed), name, error,
                                     Failure::Action::None});
                return 1;
            }
        } else if (!piece.Open(name, CFile::modeCreate)) {
            const int error = errno;
            ShowFailure(m_host,
                        {Tr(split_text::kPieceCreateFailed), name, error, Failure::Action::Create});
            return 1;
        }
        m_piecesCreated = m_piecesWritten + 1;
        progress.SetStatusText(Tr(split_text::kStatus), setName,
                               PieceName(m_target, static_cast<std::int32_t>(number), 0));
        put(head, static_cast<std::size_t>(got));
        if (hasher) {
            hasher->Add(static_cast<std::size_t>(got));
        }
        total += got;
        if (readError != 0) {
            return broken();
        }
        ended = static_cast<std::size_t>(got) < first;
        std::int64_t pieceBytes = got;
        while (!ended && pieceBytes < m_pieceSize) {
            const auto want = static_cast<std::size_t>(std::min<std::int64_t>(
                m_pieceSize - pieceBytes, static_cast<std::int64_t>(chunkSize)));
            const std::int64_t more = readChunk(want);
            if (readError != 0) {
                return broken();
            }
            pieceBytes += more;
            ended = static_cast<std::size_t>(more) < want;
            progress.ShowStreamed(total, start);
        }
        if (!endPiece()) {
            return 1;
        }
        ++m_piecesWritten;
        if (hasher) {
            hasher->EndPart();
            while (std::optional<Digests> digests = hasher->TakePart()) {
                m_pieceDigests->Append(digests->sha256);
            }
        }
        ++number;
        progress.ShowStreamed(total, start);
        if (!ended && progress.PollCancel() && AskYesNo(m_host, Tr(split_text::kStopQuestion))) {
            m_stopped = true;
            return 1;
        }
        waitCursor->Restore();
    }
    m_pieceCount = number - m_firstNumber;
    m_sourceSize = total;
    if (total == 0) {
        ShowFailure(m_host, {Tr(split_text::kEmptyInput), "-"});
        return 1;
    }
    if (hasher) {
        const Sha256Digest whole = hasher->Finish().sha256;
        while (std::optional<Digests> digests = hasher->TakePart()) {
            m_pieceDigests->Append(digests->sha256);
        }
        m_wholeDigest = whole;
    }
    waitCursor.reset();
    return ClearUnfinished() ? 0 : 1;
}

}  // namespace zelto
