// The digests of a long split: the same digests in the same order whether they wait in memory
// or in the unnamed file, and whatever keeps the file from being made or written.
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/digest_list.h"
#include "temp_dir.h"

namespace zelto {
namespace {

Sha256Digest Numbered(std::uint32_t n) {
    Sha256Digest digest{};
    std::memcpy(digest.data(), &n, sizeof n);
    digest[31] = static_cast<unsigned char>(n * 7);
    return digest;
}

// Holds the file size limit at `bytes` while it lives (SIGXFSZ ignored, so a write past it
// fails with EFBIG rather than ending the test).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST(DigestListTest, GivesBackEveryDigestInOrderWhereverItWaited) {
    testing::TempDir dir;
    const std::uint32_t count = 3 * DigestList::kBatch + 5;
    struct Case {
        const char* what;
        std::string folder;
        rlim_t sizeLimit;  // 0: none
    } cases[] = {
        {"in an unnamed file beside the pieces", dir.Path(), 0},
        {"in memory: no folder to make the file in", dir / "missing/", 0},
        {"in memory after the file's first batch: a file size limit", dir.Path(),
         DigestList::kBatch * sizeof(Sha256Digest) + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DigestList list(c.folder);
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.sizeLimit != 0) {
                limit = std::make_unique<FileSizeLimit>(c.sizeLimit);
            }
            for (std::uint32_t n = 0; n < count; ++n) {
                list.Append(Numbered(n));
            }
        }
        EXPECT_EQ(list.Size(), count);
        std::uint32_t next = 0;
        EXPECT_TRUE(list.ForEach([&](const Sha256Digest& digest) {
            EXPECT_EQ(digest, Numbered(next)) << next;
            ++next;
        }));
        EXPECT_EQ(next, count);
        // The file has no name: nothing shows in the folder.
        EXPECT_EQ(testing::ListDir(dir.Path()), std::vector<std::string>{});

        list.Clear();
        EXPECT_EQ(list.Size(), 0);
        list.Append(Numbered(9));
        next = 0;
        EXPECT_TRUE(list.ForEach([&](const Sha256Digest& digest) {
            EXPECT_EQ(digest, Numbered(9));
            ++next;
        }));
        EXPECT_EQ(next, 1u);
    }
}

}  // namespace
}  // namespace zelto
