// The split's look at its destination before the first piece: the largest piece must be a
// file its file system can hold, and the set must fit in the space left.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/file_system_room.h"
#include "platform/numbers.h"
#include "set/set_members.h"
#include "split/split_job.h"
#include "split/split_messages.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

// The space the files of this set's names that are in the folder now give back when the split
// replaces or removes them: earlier pieces, recovery files. Only regular files with no other
// name count, as their unlink frees their blocks.
std::uint64_t SpaceOfEarlierSet(const std::string& folder, const std::string& stem,
                                const std::string& baseName, std::int64_t firstNumber,
                                dev_t device) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                            ::closedir);
    if (!dir) {
        return 0;
    }
    std::uint64_t freed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        bool ours = SetMembers(baseName).IsRecoveryFile(name);
        if (!ours && name.starts_with(stem) && name.size() > stem.size() &&
            name.size() - stem.size() <= 10) {
            const std::string_view digits = name.substr(stem.size());
            ours = digits.find_first_not_of("0123456789") == std::string_view::npos &&
                   Atoi(digits) >= firstNumber;
        }
        struct stat status;
        if (ours && ::lstat((folder + std::string(name)).c_str(), &status) == 0 &&
            S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_dev == device) {
            freed += static_cast<std::uint64_t>(status.st_blocks) * 512;
        }
    }
    return freed;
}

}  // namespace

bool CSplitJob::DestinationHasRoom() {
    const std::string folder = m_target.GetDrive() + m_target.GetDir();
    const std::optional<FileSystemRoom> room = RoomOf(folder);
    if (!room) {
        return true;  // the first piece's create says what is wrong with the folder
    }
    const auto pieceSize = static_cast<std::uint64_t>(m_pieceSize);
    // A stream's size is not known: its pieces may all be full.
    const auto size = Streams() ? pieceSize : static_cast<std::uint64_t>(m_sourceSize);
    const std::uint64_t largest = std::min(pieceSize, size);
    if (room->largestFile && largest > *room->largestFile) {
        // A size that fits and still cuts the input into pieces of one size.
        const std::uint64_t pieces = size / *room->largestFile + (size % *room->largestFile != 0);
        const std::uint64_t fitting = size / pieces + (size % pieces != 0);
        ShowMessage(m_host, Format(Tr(split_text::kPieceTooLargeForFileSystem),
                                   {Itoa(static_cast<std::int64_t>(*room->largestFile)),
                                    Itoa(static_cast<std::int64_t>(fitting))}));
        ShowMessage(m_host, folder.empty() ? std::string("./") : folder);
        return false;
    }
    if (!room->freeBytes || Streams()) {
        return true;
    }
    struct stat source;
    // A copy within XFS or btrfs may share the input's extents and take no space.
    if (room->sharesExtents && ::stat(m_source.GetPath().c_str(), &source) == 0 &&
        source.st_dev == room->device) {
        return true;
    }
    // What the pieces and the recovery volumes (a slice each, at least) take; the small files
    // beside them are left out, so that nothing that fits is ever refused.
    const auto count = static_cast<std::uint64_t>(m_pieceCount);
    std::uint64_t needed = BlocksFor(*room, pieceSize) * (count - 1) +
                           BlocksFor(*room, size - pieceSize * (count - 1));
    if (const std::vector<std::string> volumes = RecoveryNames(); !volumes.empty()) {
        needed += BlocksFor(*room, (largest + 3) / 4 * 4) * volumes.size();
    }
    const std::uint64_t available =
        *room->freeBytes + SpaceOfEarlierSet(folder, m_target.GetName() + ".", m_target.GetName(),
                                             m_firstNumber, room->device);
    if (needed > available) {
        ShowMessage(m_host, Format(Tr(split_text::kNoRoomForSet),
                                   {Itoa(static_cast<std::int64_t>(needed)),
                                    Itoa(static_cast<std::int64_t>(*room->freeBytes))}));
        ShowMessage(m_host, folder.empty() ? std::string("./") : folder);
        return false;
    }
    return true;
}

}  // namespace zelto
