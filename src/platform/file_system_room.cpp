#include "platform/file_system_room.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <string_view>

namespace zelto {

namespace {

constexpr long kMsdosMagic = 0x4d44;
constexpr long kFuseMagic = 0x65735546;
constexpr long kXfsMagic = 0x58465342;
constexpr long kBtrfsMagic = 0x9123683e;

// The type /proc/self/mountinfo gives the topmost mount of `device` ("vfat", "fuse.fusefat",
// "fuseblk"), or empty.
std::string MountType(dev_t device) {
    std::ifstream mounts("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::string line, type;
    while (std::getline(mounts, line)) {
        // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS
        const std::size_t first = line.find(' ');
        const std::size_t second = line.find(' ', first + 1);
        const std::size_t third = line.find(' ', second + 1);
        if (third == std::string::npos ||
            std::string_view(line).substr(second + 1, third - second - 1) != wanted) {
            continue;
        }
        const std::size_t dash = line.find(" - ");
        if (dash != std::string::npos) {
            const std::size_t end = line.find(' ', dash + 3);
            type = line.substr(dash + 3, end == std::string::npos ? end : end - dash - 3);
        }
    }
    return type;
}

// FAT, as the kernel or a FUSE driver of it names its mounts. exFAT ("exfat", "fuse.exfat",
// "fuseblk" of exfat-fuse) has no such limit.
bool IsFatType(std::string_view type) {
    for (std::string_view prefix : {"fuseblk.", "fuse."}) {
        if (type.starts_with(prefix)) {
            type.remove_prefix(prefix.size());
        }
    }
    return type == "vfat" || type == "msdos" || type == "fat" || type == "fusefat" ||
           type == "umsdos";
}

}  // namespace

std::optional<FileSystemRoom> RoomOf(const std::string& folder) {
    const char* path = folder.empty() ? "." : folder.c_str();
    struct statfs fs;
    struct statvfs vfs;
    struct stat status;
    if (::statfs(path, &fs) != 0 || ::statvfs(path, &vfs) != 0 || ::stat(path, &status) != 0) {
        return std::nullopt;
    }
    FileSystemRoom room;
    room.device = status.st_dev;
    room.blockSize = vfs.f_frsize > 0 ? vfs.f_frsize : (vfs.f_bsize > 0 ? vfs.f_bsize : 1);
    // pathconf(_PC_FILESIZEBITS) is no help here: glibc answers 32 for every type it does not
    // know (tmpfs, every FUSE mount, the kernel's exfat), which holds files of any size.
    if (fs.f_type == kMsdosMagic ||
        (fs.f_type == kFuseMagic && IsFatType(MountType(status.st_dev)))) {
        room.largestFile = kFatLargestFile;
    }
    room.sharesExtents = fs.f_type == kXfsMagic || fs.f_type == kBtrfsMagic;
    if (vfs.f_blocks > 0) {
        // Root may also write into the blocks kept back for it.
        const std::uint64_t blocks = ::geteuid() == 0 ? vfs.f_bfree : vfs.f_bavail;
        room.freeBytes = blocks * std::uint64_t{vfs.f_frsize > 0 ? vfs.f_frsize : vfs.f_bsize};
    }
    return room;
}

std::uint64_t BlocksFor(const FileSystemRoom& room, std::uint64_t size) {
    const std::uint64_t block = room.blockSize > 0 ? room.blockSize : 1;
    return (size / block + (size % block != 0 ? 1 : 0)) * block;
}

}  // namespace zelto
