// What the file system of a folder can take, known before a job writes into it: the largest
// file it can hold and the space left in it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace zelto {

// The largest file FAT can hold: 4 GiB less one byte.
inline constexpr std::uint64_t kFatLargestFile = 4294967295;

struct FileSystemRoom {
    // Set for a file system whose files have a size limit below what a job may write (FAT,
    // through the kernel's driver or through FUSE); none for the others.
    std::optional<std::uint64_t> largestFile;
    // The bytes this process may still write, or none when the file system does not say (FUSE
    // file systems that report no blocks).
    std::optional<std::uint64_t> freeBytes;
    // The unit the space is counted in: a file takes its size rounded up to it.
    std::uint64_t blockSize = 1;
    // The file system can share extents between files (XFS, btrfs): a copy from a file on it
    // may take no space at all, so its free space says nothing of what a job will need.
    bool sharesExtents = false;
    dev_t device = 0;
};

// The room of the file system holding `folder` (a path ending in '/', or empty for the current
// folder); nullopt when the folder cannot be looked at (the job's own opens say why).
std::optional<FileSystemRoom> RoomOf(const std::string& folder);

// `size` rounded up to the room's blocks: what a file of that size takes.
std::uint64_t BlocksFor(const FileSystemRoom& room, std::uint64_t size);

}  // namespace zelto
