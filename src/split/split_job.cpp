#include "split/split_job.h"

#include <limits>
#include <memory>

#include "platform/file.h"
#include "platform/numbers.h"
#include "progress/job_progress_dlg.h"
#include "split/split_messages.h"

namespace zelto {

namespace {

constexpr std::int64_t kMaxNumber = std::numeric_limits<std::int32_t>::max();

// What one run copies with: the buffer, the files and the progress window. Every member
// releases itself, so each way out of Split, an exception included, closes the files, takes the
// window down (enabling the main window) and ends the wait cursor.
struct SplitRun {
    explicit SplitRun(UiHost& host)
        : buffer(std::make_unique_for_overwrite<char[]>(kCopyBufferSize)), progress(host) {}

    std::unique_ptr<char[]> buffer;
    CFile source;
    CFile piece;
    CJobProgressDlg progress;
    std::unique_ptr<WaitCursor> waitCursor;
};

}  // namespace

CSplitJob::CSplitJob(UiHost& host, const std::string& inputPath, const std::string& destFolder,
                     std::int32_t pieceSize, std::int32_t firstNumber, std::int32_t noZeroPad,
                     std::int32_t confirmEach)
    : m_host(host),
      m_firstNumber(firstNumber),
      m_pieceSize(pieceSize),
      m_noZeroPad(noZeroPad),
      m_confirmEach(confirmEach) {
    m_source.SetPath(inputPath);
    m_target.SetPath(destFolder + m_source.GetName());
    if (m_pieceSize >= 1) {
        std::int64_t size = m_source.GetSize();
        m_pieceCount = size / m_pieceSize + (size % m_pieceSize != 0 ? 1 : 0);
    }
}

std::string CSplitJob::PieceName(CFileRecord record, std::int32_t n, std::int32_t mode) {
    // The split, the batch file and the list each name every piece: one box per name would be
    // thousands of boxes to click away. The first name past 999 in this job shows it.
    if (n >= 1000 && !m_tooManyNumbersShown) {
        m_tooManyNumbersShown = true;
        ShowMessage(m_host, split_text::kTooManyNumbers);
    }
    std::string suffix = ".";
    if (m_noZeroPad == 0) {
        if (n < 10) {
            suffix = ".00";
        } else if (n < 100) {
            suffix = ".0";
        }
    }
    suffix += Itoa(n);
    if (mode == 1) {
        return record.GetDrive() + record.GetDir() + record.GetName() + suffix;
    }
    return record.GetName() + suffix;
}

std::optional<std::string> CSplitJob::BeginTravelFile(TravelFile kind, CStdioFile& file) {
    const bool batch = kind == TravelFile::BatchFile;
    if (m_confirmEach == 1 &&
        ConfirmStop(m_host, batch ? split_text::kBatchStart : split_text::kListStart,
                    batch ? split_text::kBatchStopQuestion : split_text::kListStopQuestion)) {
        return std::nullopt;
    }
    // Every name is checked before anything is created.
    std::optional<std::string> source =
        TravelName(m_host, m_source.GetName() + m_source.GetExt(), kind);
    if (!source || !TravelName(m_host, m_target.GetName(), kind)) {
        return std::nullopt;
    }
    const std::string path =
        m_target.GetDrive() + m_target.GetDir() + m_target.GetName() + (batch ? ".bat" : ".zlt");
    if (SameFile(path, m_source.GetPath())) {
        ShowMessage(m_host, split_text::kOverwritesSource);
        ShowMessage(m_host, path);
        return std::nullopt;
    }
    if (!file.Open(path, CFile::modeCreate)) {
        ShowMessage(m_host, split_text::kCannotCreateFile);
        ShowMessage(m_host, path);
        return std::nullopt;
    }
    return source;
}

bool CSplitJob::CheckPieceCount() {
    // Bad stored options are refused before anything is created.
    if (m_pieceSize < 1) {
        ShowMessage(m_host, split_text::kBadPieceSize);
        return false;
    }
    if (m_firstNumber < 0) {
        ShowMessage(m_host, split_text::kBadFirstNumber);
        return false;
    }
    if (m_pieceCount > kMaxNumber || m_firstNumber + m_pieceCount - 1 > kMaxNumber) {
        ShowMessage(m_host, split_text::kTooManyPieces);
        return false;
    }
    return true;
}

std::int32_t CSplitJob::Split() {
    SplitRun run(m_host);
    // 64 bits: the count goes one past the last number, which may be 2147483647.
    std::int64_t number = m_firstNumber;

    if (m_confirmEach == 1 && ConfirmStop(m_host, split_text::kStart, split_text::kStopQuestion)) {
        return 1;
    }
    if (!CheckPieceCount()) {
        return 1;
    }
    if (m_source.GetSize() == 0) {
        ShowMessage(m_host, split_text::kEmptyInput);
        ShowMessage(m_host, m_source.GetPath());
        return 1;
    }
    if (!run.source.Open(m_source.GetPath(), CFile::modeRead)) {
        ShowMessage(m_host, split_text::kSourceOpenFailed);
        ShowMessage(m_host, m_source.GetPath());
        return 1;
    }
    run.progress.Create();
    run.progress.SetRange(0, static_cast<std::int32_t>(m_pieceCount));
    run.progress.SetStep(1);
    run.waitCursor = std::make_unique<WaitCursor>(m_host);

    const std::string sourceName = m_source.GetName() + m_source.GetExt();
    const std::int64_t size = m_source.GetSize();
    const bool largePieces = m_pieceSize > static_cast<std::int32_t>(kCopyBufferSize);

    // Creates the piece under the current number; false after its boxes when the run ends.
    auto openPiece = [&]() -> bool {
        std::string name = PieceName(m_target, static_cast<std::int32_t>(number), 1);
        if (m_confirmEach == 1 && ConfirmStop(m_host, name + split_text::kPieceQuestionSuffix,
                                              split_text::kStopQuestion)) {
            return false;
        }
        // A piece named like the input would empty the input before it is read.
        if (SameFile(name, m_source.GetPath())) {
            ShowMessage(m_host, split_text::kOverwritesSource);
            ShowMessage(m_host, name);
            return false;
        }
        if (!run.piece.Open(name, CFile::modeCreate)) {
            ShowMessage(m_host, split_text::kPieceCreateFailed);
            ShowMessage(m_host, name);
            return false;
        }
        run.progress.SetStatusText(sourceName + split_text::kStatusMiddle +
                                   PieceName(m_target, static_cast<std::int32_t>(number), 0));
        return true;
    };
    // Copies `count` bytes of the source into the open piece: full buffers, then the rest.
    auto copyBytes = [&](std::int64_t count) {
        for (std::int64_t chunks = count / kCopyBufferSize; chunks > 0; --chunks) {
            std::size_t got = run.source.Read(run.buffer.get(), kCopyBufferSize);
            run.piece.Write(run.buffer.get(), got);
            run.progress.KeepAlive();
        }
        std::size_t got = run.source.Read(run.buffer.get(), count % kCopyBufferSize);
        run.piece.Write(run.buffer.get(), got);
    };
    // Between pieces: the cancel request, the bar, the next number.
    auto finishPiece = [&](bool poll) -> bool {
        run.piece.Close();
        if (poll && run.progress.PollCancel() && AskYesNo(m_host, split_text::kStopQuestion)) {
            return false;
        }
        run.progress.StepIt();
        run.waitCursor->Restore();
        ++number;
        return true;
    };

    if (!largePieces) {
        for (std::int64_t k = 1; k <= m_pieceCount; ++k) {
            if (!openPiece()) {
                return 1;
            }
            std::size_t got =
                run.source.Read(run.buffer.get(), static_cast<std::size_t>(m_pieceSize));
            run.piece.Write(run.buffer.get(), got);
            if (!finishPiece(true)) {
                return 1;
            }
        }
    } else {
        // Cancel is not polled after the last piece of a large-piece run: once it has been
        // copied the run is complete.
        const std::int64_t lastSize = size - std::int64_t{m_pieceSize} * (m_pieceCount - 1);
        for (std::int64_t k = 1; k < m_pieceCount; ++k) {
            if (!openPiece()) {
                return 1;
            }
            copyBytes(m_pieceSize);
            if (!finishPiece(true)) {
                return 1;
            }
        }
        if (!openPiece()) {
            return 1;
        }
        copyBytes(lastSize);
        finishPiece(false);
    }
    run.waitCursor.reset();
    run.source.Close();
    return 0;
}

}  // namespace zelto
