#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zelto {

bool GuardStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        // open takes the lowest free descriptor, which is this one: the ones below are open.
        // Opened for the other direction, it fails a read or a write with EBADF as the closed
        // one did: `split -` or `restore --stdout` on it fails, never takes an empty stream or
        // sends the bytes nowhere. Messages to it are lost, as they were.
        int null = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
        if (null != fd) {
            if (null >= 0) {
                ::close(null);
            }
            return false;
        }
    }
    return true;
}

}  // namespace zelto
