// The writer side of the restore list (.zlt): the file to rebuild and its pieces, in order.
#include "platform/numbers.h"
#include "set/restore_list.h"

namespace zelto {

void WriteRestoreListText(const std::string& restored, std::int64_t count,
                          const std::function<std::string(std::int64_t k)>& pieceAt,
                          const std::function<void(const std::string&)>& write) {
    write(std::string(kRestoreListMagic) + "\n");
    write(restored + "\n");
    write(Itoa(count) + "\n");
    for (std::int64_t k = 0; k < count; ++k) {
        write(pieceAt(k) + "\n");
    }
}

}  // namespace zelto
