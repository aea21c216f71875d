#include "split/split_job.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/copy_buffer.h"
#include "platform/copy_hasher.h"
#include "platform/digest_list.h"
#include "platform/file.h"
#include "platform/folder_sync.h"
#include "platform/numbers.h"
#include "platform/range_copy.h"
#include "platform/shell_word.h"
#include "progress/job_progress_dlg.h"
#include "set/made_by_a_split.h"
#include "set/set_members.h"
#include "split/piece_consumer.h"
#include "split/split_messages.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

constexpr std::int64_t kMaxNumber = std::numeric_limits<std::int32_t>::max();

// What one run copies with: the buffer, the files and the progress window. Every member
// releases itself, so each way out of Split, an exception included, closes the files, takes the
// window down (enabling the main window) and ends the wait cursor.
struct SplitRun {
    explicit SplitRun(UiHost& host) : buffer(MakeCopyBuffer(kCopyBufferSize)), progress(host) {}

    CopyBuffer buffer;
    std::unique_ptr<CopyHasher> hasher;  // when the pieces are hashed; it owns the buffers then
    RangeCopier copier;
    CFile source;
    CFile piece;
    CJobProgressDlg progress;
    std::unique_ptr<WaitCursor> waitCursor;
};

}  // namespace

CSplitJob::CSplitJob(UiHost& host, const std::string& inputPath, const std::string& destFolder,
                     std::int64_t pieceSize, std::int32_t firstNumber, std::int32_t noZeroPad,
                     std::int32_t confirmEach)
    : m_host(host),
      m_firstNumber(firstNumber),
      m_pieceSize(pieceSize),
      m_noZeroPad(noZeroPad),
      m_confirmEach(confirmEach) {
    m_source.SetPath(inputPath);
    // The pieces carry the base name as the batch file and the list will give it back.
    m_target.SetPath(destFolder + TravelForm(m_source.GetName()));
    m_sourceSize = m_source.GetSize();
    if (m_pieceSize >= 1) {
        m_pieceCount = m_sourceSize / m_pieceSize + (m_sourceSize % m_pieceSize != 0 ? 1 : 0);
    }
}

CSplitJob::CSplitJob(CSplitJob&&) noexcept = default;
CSplitJob::~CSplitJob() = default;

void CSplitJob::Written(const CFile& file) {
    if (m_sync) {
        m_sync->Add(file);
    }
}

void CSplitJob::MakeDurable() {
    if (m_sync) {
        if (m_recoveryCount != 0) {
            m_sync->FlushAllAtEnd();  // the recovery files are written by their own writer
        }
        m_sync->Finish();
        m_sync.reset();
    }
}

namespace {}  // namespace

std::string CSplitJob::PieceName(const CFileRecord& record, std::int32_t n, std::int32_t mode) {
    // The split and the writers each name every piece: one box per name would be thousands of
    // boxes to click away. The first name past 999 in this job shows it.
    if (n >= 1000 && !m_tooManyNumbersShown) {
        m_tooManyNumbersShown = true;
        ShowMessage(m_host, Tr(split_text::kTooManyNumbers));
    }
    const std::string suffix = PieceSuffix(n, m_noZeroPad);
    if (mode == 1) {
        return record.GetDrive() + record.GetDir() + record.GetName() + suffix;
    }
    return record.GetName() + suffix;
}

std::string CSplitJob::PieceSpan(std::int64_t count) const {
    std::string first = PieceFileName(m_firstNumber);
    if (count <= 1) {
        return first;
    }
    return Format(Tr(split_text::kPieceSpan), {first, PieceFileName(m_firstNumber + count - 1)});
}

std::string CSplitJob::PieceFileName(std::int64_t n) const {
    return Members().PieceName(n, m_noZeroPad);
}

bool CSplitJob::Writes(SetFile file) const {
    switch (file) {
        case SetFile::BatchFile:
            return m_willWriteBatch;
        case SetFile::RestoreList:
            return m_willWriteList;
        case SetFile::SumFile:
            return m_willWriteSums;
        case SetFile::ShFile:
            return m_willWriteSh;
    }
    return false;
}

std::string CSplitJob::PieceThatIsTheSource() const {
    struct stat source;
    if (::stat(m_source.GetPath().c_str(), &source) != 0) {
        return {};
    }
    const std::string folder = m_target.GetDrive() + m_target.GetDir();
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                            ::closedir);
    if (!dir) {
        return {};  // each piece is still looked at before it is created
    }
    // One pass over the folder, not one look per piece: a run may have billions of pieces.
    const std::string stem = m_target.GetName() + ".";
    const std::int64_t last = std::int64_t{m_firstNumber} + m_pieceCount - 1;
    // A later piece of an earlier, longer set is removed when the numbers run on to it.
    std::optional<std::int64_t> laterPiece;
    std::string laterPath;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        struct stat st;
        auto isSource = [&](const std::string& path) {
            return ::stat(path.c_str(), &st) == 0 && st.st_dev == source.st_dev &&
                   st.st_ino == source.st_ino;
        };
        // An earlier split's recovery files of this name are removed, whatever their count.
        if (Members().IsRecoveryFile(name) && isSource(folder + std::string(name))) {
            return folder + std::string(name);
        }
        if (!name.starts_with(stem) || name.size() - stem.size() > 10) {
            continue;
        }
        const std::string_view digits = name.substr(stem.size());
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
            continue;
        }
        std::int64_t n = 0;
        for (char digit : digits) {
            n = n * 10 + (digit - '0');
        }
        std::string path = folder + std::string(name);
        if (n >= m_firstNumber && (!laterPiece || n < *laterPiece) && PieceFileName(n) == name &&
            isSource(path)) {
            if (n <= last) {
                return path;
            }
            laterPiece = n;
            laterPath = path;
        }
    }
    if (laterPiece) {
        for (std::int64_t n = last + 1; n < *laterPiece; ++n) {
            struct stat status;
            if (::lstat((folder + PieceFileName(n)).c_str(), &status) != 0) {
                return {};  // the removal stops at the gap, before the input
            }
        }
        return laterPath;
    }
    return {};
}

std::optional<std::string> CSplitJob::BeginTravelFile(TravelFile kind, CStdioFile& file) {
    const bool batch = kind == TravelFile::BatchFile;
    if (m_confirmEach == 1 &&
        ConfirmStop(
            m_host, batch ? Tr(split_text::kBatchStart) : Tr(split_text::kListStart),
            batch ? Tr(split_text::kBatchStopQuestion) : Tr(split_text::kListStopQuestion))) {
        m_stopped = true;
        return std::nullopt;
    }
    // Every name is checked before anything is created.
    std::optional<std::string> source =
        TravelName(m_host, m_source.GetName() + m_source.GetExt(), kind);
    if (!source || !TravelName(m_host, m_target.GetName(), kind)) {
        return std::nullopt;
    }
    std::optional<std::string> path = BesidePath(batch ? SetFile::BatchFile : SetFile::RestoreList);
    if (!path) {
        return std::nullopt;
    }
    if (!file.Open(*path, CFile::modeCreate)) {
        const int error = errno;
        ShowFailure(m_host,
                    {Tr(split_text::kCannotCreateFile), *path, error, Failure::Action::Create});
        return std::nullopt;
    }
    return source;
}

std::optional<std::string> CSplitJob::BesidePath(SetFile file) {
    const std::string path = m_target.GetDrive() + m_target.GetDir() + Members().Name(file);
    if (SameFile(path, m_source.GetPath())) {
        ShowMessage(m_host, Tr(split_text::kOverwritesSource));
        ShowMessage(m_host, path);
        return std::nullopt;
    }
    return path;
}

bool CSplitJob::CreateBeside(const std::string& path, CFile& file, bool executable) {
    unsigned flags = CFile::modeCreate | (executable ? CFile::executable : 0u);
    if (!file.Open(path, flags)) {
        const int error = errno;
        ShowFailure(m_host,
                    {Tr(split_text::kCannotCreateFile), path, error, Failure::Action::Create});
        return false;
    }
    return true;
}

bool CSplitJob::CheckPieceCount() {
    // Bad stored options are refused before anything is created.
    if (m_pieceSize < 1) {
        ShowMessage(m_host, Tr(split_text::kBadPieceSize));
        return false;
    }
    if (m_firstNumber < 0) {
        ShowMessage(m_host, Tr(split_text::kBadFirstNumber));
        return false;
    }
    if (m_pieceCount > kMaxNumber) {
        ShowMessage(m_host, Tr(split_text::kTooManyPieces));
        return false;
    }
    // The count itself fits: it is the first number that leaves no room for it.
    if (m_firstNumber + m_pieceCount - 1 > kMaxNumber) {
        ShowMessage(m_host, Tr(split_text::kFirstNumberTooLarge));
        return false;
    }
    return true;
}

void CSplitJob::LeaveOutTravelFilesNamesCannotCarry() {
    const std::string sourceName = m_source.GetName() + m_source.GetExt();
    const char* listRefusal = TravelNameRefusal(sourceName, TravelFile::RestoreList);
    if (!listRefusal) {
        listRefusal = TravelNameRefusal(m_target.GetName(), TravelFile::RestoreList);
    }
    // What the list refuses the batch file refuses too, for the same reason.
    const char* batchRefusal = listRefusal ? listRefusal : BatchFileNameRefusal();
    m_batchLeftOut = m_willWriteBatch && batchRefusal != nullptr;
    m_listLeftOut = m_willWriteList && listRefusal != nullptr;
    if (!m_batchLeftOut && !m_listLeftOut) {
        return;
    }
    m_willWriteBatch = m_willWriteBatch && !m_batchLeftOut;
    m_willWriteList = m_willWriteList && !m_listLeftOut;
    const char* reason = m_listLeftOut ? listRefusal : batchRefusal;
    const char* pattern = split_text::kLeftOutWindowsName;
    if (reason == split_text::kNameNotCp932) {
        pattern = split_text::kLeftOutNotCp932;
    } else if (reason == split_text::kNameNotBare) {
        pattern = split_text::kLeftOutNotBare;
    } else if (reason == split_text::kNameIsBatchFile) {
        pattern = split_text::kLeftOutNamedLikeBatch;
    }
    const char* files = !m_listLeftOut   ? split_text::kLeftOutBatch
                        : m_batchLeftOut ? split_text::kLeftOutBoth
                                         : split_text::kLeftOutList;
    // Both programs restore from a first piece, whatever its name.
    const std::string firstPiece =
        m_target.GetDrive() + m_target.GetDir() + PieceFileName(m_firstNumber);
    m_leftOutNote = Format(Tr(pattern), {sourceName, Tr(files), ShellWord(firstPiece)});
}

bool CSplitJob::CheckBeforeFirstPiece() {
    // No file of the set can carry a name with a control character (it would break its lines
    // or drive a terminal through the messages). Any other name gets its pieces, its checksum
    // file, its sh joiner and its recovery files; a batch file or list that cannot carry it is
    // left out.
    if ((m_willWriteBatch || m_willWriteList || m_willWriteSums || m_willWriteSh) &&
        !ScriptNamesUsable()) {
        return false;
    }
    LeaveOutTravelFilesNamesCannotCarry();
    const std::string folder = m_target.GetDrive() + m_target.GetDir();
    for (SetFile file : kSetFiles) {
        const std::string path = folder + Members().Name(file);
        if (Writes(file) && SameFile(path, m_source.GetPath())) {
            ShowMessage(m_host, Tr(split_text::kOverwritesSource));
            ShowMessage(m_host, path);
            return false;
        }
    }
    for (const std::string& name : RecoveryNames()) {
        const std::string path = folder + name;
        if (SameFile(path, m_source.GetPath())) {
            ShowMessage(m_host, Tr(split_text::kOverwritesSource));
            ShowMessage(m_host, path);
            return false;
        }
    }
    if (std::string piece = PieceThatIsTheSource(); !piece.empty()) {
        ShowMessage(m_host, Tr(split_text::kOverwritesSource));
        ShowMessage(m_host, piece);
        return false;
    }
    if (m_willWriteBatch || m_willWriteList || m_willWriteSums || m_willWriteSh ||
        m_recoveryCount != 0) {
        if (std::string clash = SetFileNamedLikeTheSource(); !clash.empty()) {
            ShowMessage(m_host, Tr(split_text::kSourceNameInSet));
            ShowMessage(m_host, clash);
            return false;
        }
    }
    return true;
}

bool CSplitJob::SetNamesFit() {
    const std::string folder = m_target.GetDrive() + m_target.GetDir();
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : 255;
    // The longest piece name is the last one's (the numbers only grow).
    std::vector<std::string> names = {PieceFileName(m_firstNumber + m_pieceCount - 1)};
    for (SetFile file : kSetFiles) {
        if (Writes(file)) {
            names.push_back(Members().Name(file));
        }
    }
    if (const std::vector<std::string> recovery = RecoveryNames(); !recovery.empty()) {
        names.push_back(recovery.back());  // the volume with the largest exponent
    }
    for (const std::string& name : names) {
        if (name.size() > nameMax) {
            ShowMessage(m_host, Tr(split_text::kSetNameTooLong));
            ShowMessage(m_host, folder + name);
            return false;
        }
    }
    return true;
}

bool CSplitJob::RemoveEarlierSetFiles() {
    const std::string folder = m_target.GetDrive() + m_target.GetDir();
    const SetMembers members = Members();
    std::vector<std::pair<bool, std::string>> earlier;  // written again?, path
    earlier.reserve(std::size(kSetFiles));
    for (SetFile file : kSetFiles) {
        // One this run does not write is an earlier split's only by its own bytes: a user's
        // install.sh beside install.bin split with --no-sh is theirs, and was removed. A folder
        // of that name stops the run below, as ever.
        const std::string path = folder + members.Name(file);
        struct stat status;
        if (Writes(file) || (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) ||
            MadeByASplit(file, path, members.BaseName())) {
            earlier.emplace_back(Writes(file), path);
        }
    }
    // Recovery files of an earlier split with any count: volumes this run does not write would
    // otherwise stand beside the new pieces as if they belonged to them.
    // Those this run does not write go only when the index file says they were a split's:
    // par2 create install.par2 install.bin makes recovery files of the user's, of these names.
    const std::vector<std::string> written = RecoveryNames();
    const bool earlierSplits =
        RecoveryFileDescribesAPiece(folder + members.RecoveryNames(1).front(), members.BaseName());
    if (std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                                ::closedir);
        dir) {
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string name = entry->d_name;
            const bool writes = std::ranges::find(written, name) != written.end();
            if (members.IsRecoveryFile(name) && (writes || earlierSplits)) {
                earlier.emplace_back(writes, folder + name);
            }
        }
    }
    // Pieces of an earlier, longer set numbered past this run's last: a join from the first
    // piece would take them as the rest of this set. They run on until the first number
    // missing.
    for (std::int64_t n = std::int64_t{m_firstNumber} + m_pieceCount;; ++n) {
        const std::string path = folder + PieceFileName(n);
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || SameFile(path, m_source.GetPath())) {
            break;
        }
        earlier.emplace_back(false, path);
    }
    for (const auto& [wanted, path] : earlier) {
        struct stat status;
        // The input itself under a set file's name (split without that file) stays. A name
        // this run writes that is a link or no regular file is left to its writer, which
        // refuses it as it always did.
        if (::lstat(path.c_str(), &status) != 0 || SameFile(path, m_source.GetPath()) ||
            (wanted && !S_ISREG(status.st_mode))) {
            continue;
        }
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            const int error = errno;
            // The sentence says more than "cannot remove": the file is an earlier split's.
            ShowFailure(m_host, {Tr(split_text::kEarlierSetFileStays), path, error});
            return false;
        }
    }
    return true;
}

void CSplitJob::MarkUnfinished() {
    m_unfinishedMark.clear();
    const std::string path = m_target.GetDrive() + m_target.GetDir() + Members().UnfinishedMark();
    // Empty, so that a full disk still takes it; never through a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        m_unfinishedMark = path;
        return;
    }
    // An earlier run's that was cut short too; anything else of that name is not ours to use
    // or remove.
    struct stat status;
    if (errno == EEXIST && ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == ::geteuid()) {
        m_unfinishedMark = path;
    }
}

bool CSplitJob::ClearUnfinished() {
    if (m_unfinishedMark.empty()) {
        return true;
    }
    if (::unlink(m_unfinishedMark.c_str()) != 0 && errno != ENOENT) {
        ShowMessage(m_host, Tr(split_text::kUnfinishedMarkStays));
        ShowMessage(m_host, m_unfinishedMark + "\n(" + ErrnoReason(errno) + ")");
        return false;
    }
    m_unfinishedMark.clear();
    return true;
}

std::vector<std::string> CSplitJob::RecoveryNames() const {
    if (m_recoveryCount == 0) {
        return {};
    }
    const auto count = static_cast<std::uint32_t>(
        std::min<std::int64_t>(m_recoveryCount, std::max<std::int64_t>(m_pieceCount, 1)));
    return Members().RecoveryNames(count);
}

std::vector<std::string> CSplitJob::PieceFileNames() const {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(m_pieceCount));
    for (std::int64_t k = 0; k < m_pieceCount; ++k) {
        names.push_back(PieceFileName(m_firstNumber + k));
    }
    return names;
}

std::string CSplitJob::SetFileNamedLikeTheSource() const {
    // The name every join rebuilds the file under, beside the set's own files.
    const std::string rebuilt = TravelForm(m_source.GetName() + m_source.GetExt());
    const std::string folder = m_target.GetDrive() + m_target.GetDir();
    for (SetFile file : kSetFiles) {
        if (Writes(file) && rebuilt == Members().Name(file)) {
            return folder + rebuilt;
        }
    }
    for (const std::string& name : RecoveryNames()) {
        if (rebuilt == name) {
            return folder + rebuilt;
        }
    }
    // A piece: the extension is a number of this run, written as the run writes it.
    const std::string ext = m_source.GetExt();
    if (ext.size() > 1 && ext.size() <= 11 &&
        ext.find_first_not_of("0123456789", 1) == std::string::npos) {
        const std::int64_t n = std::stoll(ext.substr(1));
        if (n >= m_firstNumber && n < m_firstNumber + m_pieceCount && PieceFileName(n) == rebuilt) {
            return folder + rebuilt;
        }
    }
    return {};
}

std::int32_t CSplitJob::Split() {
    SplitRun run(m_host);
    m_pieceDigests.reset();
    m_wholeDigest.reset();
    // 64 bits: the count goes one past the last number, which may be 2147483647.
    std::int64_t number = m_firstNumber;

    m_stopped = false;
    m_piecesWritten = 0;
    m_piecesCreated = 0;
    if (m_confirmEach == 1 &&
        ConfirmStop(m_host, Tr(split_text::kStart), Tr(split_text::kStopQuestion))) {
        m_stopped = true;
        return 1;
    }
    if (!CheckPieceCount()) {
        return 1;
    }
    if (Streams()) {
        return SplitStream();
    }
    // The input cannot be opened: its path, and the system's reason.
    auto cannotOpen = [&](int error) {
        ShowFailure(m_host, {Tr(split_text::kSourceOpenFailed), m_source.GetPath(), error,
                             Failure::Action::Open});
        return 1;
    };
    // A size of 0 is an empty file only when there is a regular file: a missing one (or one
    // whose path cannot be looked up), a FIFO or a device cannot be opened as a file to split.
    if (m_source.GetSize() == 0) {
        struct stat status {};
        if (::stat(m_source.GetPath().c_str(), &status) != 0) {
            return cannotOpen(errno);
        }
        if (S_ISDIR(status.st_mode)) {
            return cannotOpen(EISDIR);
        }
        if (!S_ISREG(status.st_mode)) {
            return cannotOpen(kNotRegularFile);
        }
        ShowFailure(m_host, {Tr(split_text::kEmptyInput), m_source.GetPath()});
        return 1;
    }
    if (!run.source.Open(m_source.GetPath(), CFile::modeRead)) {
        return cannotOpen(errno);
    }
    // Through a filter, the file is read from its start to its end as a stream is.
    if (Filters()) {
        m_streamFd = run.source.Descriptor();
        const std::int32_t result = SplitStream();
        m_streamFd = -1;
        return result;
    }
    // The size of the file opened: another file renamed over the name since it was measured
    // is split as it is.
    if (run.source.SizeAtOpen() != m_sourceSize) {
        m_sourceSize = run.source.SizeAtOpen();
        m_pieceCount = m_sourceSize / m_pieceSize + (m_sourceSize % m_pieceSize != 0 ? 1 : 0);
        if (m_sourceSize == 0) {
            ShowFailure(m_host, {Tr(split_text::kEmptyInput), m_source.GetPath()});
            return 1;
        }
        if (!CheckPieceCount()) {
            return 1;
        }
    }
    if (!CheckBeforeFirstPiece() || !SetNamesFit() || !DestinationHasRoom() ||
        !RemoveEarlierSetFiles()) {
        return 1;
    }
    run.progress.Create();
    run.progress.SetPhase(JobPhase::Pieces);
    run.progress.SetRange(0, static_cast<std::int32_t>(m_pieceCount));
    run.progress.SetStep(1);
    run.waitCursor = std::make_unique<WaitCursor>(m_host);
    m_sync = std::make_unique<FolderSync>();
    // The pieces and the four files that may follow them.
    m_sync->Start(m_target.GetDrive() + m_target.GetDir(), m_pieceCount + 4);
    if (m_willWriteSums) {
        run.buffer.reset();
        run.hasher = std::make_unique<CopyHasher>(kHashSlotSize, /*hashWhole=*/true);
        m_pieceDigests = std::make_unique<DigestList>(m_target.GetDrive() + m_target.GetDir());
    }
    if (m_pieceConsumer != nullptr) {
        m_pieceConsumer->Begin(*this, run.source, m_sourceSize, m_pieceSize);
    }
    // With hashes, the bytes pass through the hashers' slots, a slot at a time.
    const std::size_t chunkSize = run.hasher ? kHashSlotSize : kCopyBufferSize;

    const std::string sourceName = m_source.GetName() + m_source.GetExt();
    const std::int64_t size = m_sourceSize;
    const bool largePieces = m_pieceSize > static_cast<std::int64_t>(kCopyBufferSize);

    // Creates the piece under the current number; false after its boxes when the run ends.
    auto openPiece = [&]() -> bool {
        std::string name = PieceName(m_target, static_cast<std::int32_t>(number), 1);
        if (m_confirmEach == 1 &&
            ConfirmStop(m_host, Format(Tr(split_text::kPieceQuestion), {name}),
                        Tr(split_text::kStopQuestion))) {
            m_stopped = true;
            return false;
        }
        // A piece named like the input would empty the input before it is read.
        if (SameFile(name, m_source.GetPath())) {
            ShowMessage(m_host, Tr(split_text::kOverwritesSource));
            ShowMessage(m_host, name);
            return false;
        }
        if (number == m_firstNumber) {
            MarkUnfinished();
        }
        if (!run.piece.Open(name, CFile::modeCreate)) {
            const int error = errno;
            ShowFailure(m_host,
                        {Tr(split_text::kPieceCreateFailed), name, error, Failure::Action::Create});
            return false;
        }
        m_piecesCreated = m_piecesWritten + 1;
        run.progress.SetStatusText(Tr(split_text::kStatus), sourceName,
                                   PieceName(m_target, static_cast<std::int32_t>(number), 0));
        return true;
    };
    // Where the next byte of the input is read, and where it goes in the open piece.
    std::int64_t sourceOffset = 0;
    std::int64_t pieceOffset = 0;
    // One copy of up to `count` bytes into the piece (and the hashes); the bytes copied.
    auto copyChunk = [&](std::size_t count) {
        char* buffer = run.hasher ? run.hasher->Space(count) : run.buffer.get();
        std::size_t got = run.copier.Copy(
            run.source, sourceOffset, run.piece, pieceOffset, count, buffer,
            run.hasher ? RangeCopier::Bytes::OfTheInput : RangeCopier::Bytes::NotNeeded);
        if (run.hasher) {
            run.hasher->Add(got);
        }
        sourceOffset += static_cast<std::int64_t>(got);
        pieceOffset += static_cast<std::int64_t>(got);
        return got;
    };
    // Copies `count` bytes of the source into the open piece: full chunks, then the rest.
    // False when the source ends before them: it shrank during the run, and pieces, batch
    // file and list made from it would rebuild a different file. What was read is written,
    // and nothing is deleted.
    auto copyBytes = [&](std::int64_t count) -> bool {
        pieceOffset = 0;
        const std::int64_t pieceSize = count;
        while (count > 0) {
            // Nothing reads the bytes: where the file system shares extents, large clones.
            if (!run.hasher && run.copier.Clones()) {
                const auto want = static_cast<std::size_t>(
                    std::min<std::int64_t>(count, static_cast<std::int64_t>(kCloneChunk)));
                if (std::size_t got =
                        run.copier.CloneAt(run.source, sourceOffset, run.piece, pieceOffset, want);
                    got > 0) {
                    sourceOffset += static_cast<std::int64_t>(got);
                    pieceOffset += static_cast<std::int64_t>(got);
                    count -= static_cast<std::int64_t>(got);
                    if (count > 0) {
                        run.progress.KeepAlive(pieceSize - count, pieceSize);
                    }
                    continue;
                }
            }
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(count, static_cast<std::int64_t>(chunkSize)));
            std::size_t got = copyChunk(want);
            if (got < want) {
                ShowMessage(m_host, std::string(Tr(split_text::kSourceChanged)) + "\n" +
                                        m_source.GetPath());
                return false;
            }
            count -= static_cast<std::int64_t>(got);
            if (count > 0) {
                // Between the chunks of a large piece.
                run.progress.KeepAlive(pieceSize - count, pieceSize);
            }
        }
        return true;
    };
    // False after the box when the input was written to in place during the run: the pieces
    // and their digests may hold some bytes from before and some from after. Bytes it gains
    // are not split, and one that shrinks runs short in the copy itself.
    auto sourceUnchanged = [&]() -> bool {
        if (run.source.ChangeSinceOpen() != CFile::Change::Rewritten) {
            return true;
        }
        ShowMessage(m_host,
                    std::string(Tr(split_text::kSourceRewritten)) + "\n" + m_source.GetPath());
        return false;
    };
    // Between pieces: the cancel request, the bar, the next number.
    auto finishPiece = [&](bool poll) -> bool {
        Written(run.piece);
        run.piece.Close();
        ++m_piecesWritten;
        if (m_pieceConsumer != nullptr) {
            m_pieceConsumer->PieceDone(number - m_firstNumber);
        }
        if (run.hasher) {
            run.hasher->EndPart();
            while (std::optional<Digests> digests = run.hasher->TakePart()) {
                m_pieceDigests->Append(digests->sha256);
            }
        }
        if (!sourceUnchanged()) {
            return false;
        }
        if (poll && run.progress.PollCancel() && AskYesNo(m_host, Tr(split_text::kStopQuestion))) {
            m_stopped = true;
            return false;
        }
        run.progress.StepIt();
        run.waitCursor->Restore();
        ++number;
        return true;
    };

    // Every piece gets its full size but the last, which gets the rest of the starting size:
    // bytes that a growing input gains during the run are not split.
    const std::int64_t lastSize = size - m_pieceSize * (m_pieceCount - 1);
    if (!largePieces) {
        for (std::int64_t k = 1; k <= m_pieceCount; ++k) {
            if (!openPiece() || !copyBytes(k < m_pieceCount ? m_pieceSize : lastSize) ||
                !finishPiece(true)) {
                return 1;
            }
        }
    } else {
        // Cancel is not polled after the last piece of a large-piece run: once it has been
        // copied the run is complete.
        for (std::int64_t k = 1; k < m_pieceCount; ++k) {
            if (!openPiece() || !copyBytes(m_pieceSize) || !finishPiece(true)) {
                return 1;
            }
        }
        if (!openPiece() || !copyBytes(lastSize) || !finishPiece(false)) {
            return 1;
        }
    }
    if (run.hasher) {
        const Sha256Digest whole = run.hasher->Finish().sha256;
        while (std::optional<Digests> digests = run.hasher->TakePart()) {
            m_pieceDigests->Append(digests->sha256);
        }
        m_wholeDigest = whole;
    }
    run.waitCursor.reset();
    run.source.Close();
    // Every piece is whole: the folder's flush at the end makes this removal last too.
    return ClearUnfinished() ? 0 : 1;
}

}  // namespace zelto
