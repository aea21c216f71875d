#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

namespace zelto {
namespace {

// A read on it, or a write, fails with EBADF, as on a closed descriptor.
bool FailsAsClosed(int fd, bool reading) {
    char byte = 'x';
    const ssize_t n = reading ? ::read(fd, &byte, 1) : ::write(fd, &byte, 1);
    return n < 0 && errno == EBADF;
}

bool IsDevNull(int fd) {
    struct stat st, null;
    return ::fstat(fd, &st) == 0 && ::stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev &&
           S_ISCHR(st.st_mode);
}

// In a child, so that the test program's own descriptors stay as they are. The exit status
// carries one bit per descriptor that did not end up right.
int RunWithClosed(bool in, bool out, bool err) {
    pid_t pid = ::fork();
    if (pid == 0) {
        const int keep = ::dup(2);  // a file of our own that must stay where it is
        if (in)
            ::close(0);
        if (out)
            ::close(1);
        if (err)
            ::close(2);
        int bad = GuardStandardDescriptors() ? 0 : 8;
        if (in && (!IsDevNull(0) || !FailsAsClosed(0, true)))
            bad |= 1;
        if (out && (!IsDevNull(1) || !FailsAsClosed(1, false)))
            bad |= 2;
        if (err && (!IsDevNull(2) || !FailsAsClosed(2, false)))
            bad |= 4;
        if (::fcntl(keep, F_GETFD) < 0)
            bad |= 16;
        ::_exit(bad);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardDescriptorsTest, EveryClosedOneGetsDevNullAndTheOpenOnesStay) {
    const bool cases[][3] = {{true, false, false}, {false, true, false}, {false, false, true},
                             {true, true, true},   {true, false, true},  {false, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(RunWithClosed(c[0], c[1], c[2]), 0) << c[0] << c[1] << c[2];
    }
}

}  // namespace
}  // namespace zelto
