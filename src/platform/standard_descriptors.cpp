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
        int null = ::open("/dev/null", (fd == 0 ? O_RDONLY : O_WRONLY) | O_NOCTTY);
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
