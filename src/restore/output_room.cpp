/*
 * Holds the output's size against two limits of the folder's file system, the largest file and
 * then the free space; a limit that is not known refuses nothing, and a refusal shows the numbers
 * in one box and the path in the next.
 */
#include "restore/output_room.h"

#include <sys/stat.h>

#include <optional>

#include "platform/file_system_room.h"
#include "platform/numbers.h"
#include "restore/restore_messages.h"
#include "text/catalogue.h"

namespace zelto {

bool OutputHasRoom(UiHost& host, const std::string& outFolder, const std::string& outputPath,
                   std::uint64_t size, const std::string& piecesFolder) {
    const std::optional<FileSystemRoom> room = RoomOf(outFolder);
    if (!room) {
        return true;  // the output's create says what is wrong with the folder
    }
    if (room->largestFile && size > *room->largestFile) {
        ShowMessage(host, Format(Tr(restore_text::kOutputTooLargeForFileSystem),
                                 {Itoa(static_cast<std::int64_t>(*room->largestFile)),
                                  Itoa(static_cast<std::int64_t>(size))}));
        ShowMessage(host, outputPath);
        return false;
    }
    struct stat pieces;
    // Free space is not compared when it is unknown, or when the pieces lie on the output's own
    // extent-sharing device; if the stat fails, the comparison is still made.
    if (!room->freeBytes ||
        (room->sharesExtents &&
         ::stat(piecesFolder.empty() ? "." : piecesFolder.c_str(), &pieces) == 0 &&
         pieces.st_dev == room->device)) {
        return true;
    }
    // An exact fit passes: 4096 needed of 4096 goes on, 8192 is refused.
    if (const std::uint64_t needed = BlocksFor(*room, size); needed > *room->freeBytes) {
        ShowMessage(host, Format(Tr(restore_text::kNoRoomForOutput),
                                 {Itoa(static_cast<std::int64_t>(needed)),
                                  Itoa(static_cast<std::int64_t>(*room->freeBytes))}));
        ShowMessage(host, outFolder.empty() ? std::string("./") : outFolder);
        return false;
    }
    return true;
}

}  // namespace zelto
