// The one road from pieces to a file: the bytes of every piece in order into the sink, each
// piece's digests and the whole's from the same pass, and each piece's end told in order.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "restore/join_engine.h"
#include "split/split_job.h"
#include "task_limit.h"
#include "temp_dir.h"

namespace zelto::testing {
namespace {

Sha256Digest DigestOf(const std::string& bytes) {
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return hash.Final();
}

// A stream, as a pipe takes the bytes: in order, with no file to copy into.
class StringSink : public JoinSink {
  public:
    CFile* File() override { return nullptr; }
    void Append(const char* bytes, std::size_t count) override { joined.append(bytes, count); }
    void Written(std::int64_t total) override { written = total; }

    std::string joined;
    std::int64_t written = 0;
};

JoinEngine::Next PiecesAt(const std::vector<JoinEngine::Piece>& pieces, std::size_t& at) {
    at = 0;
    return [&]() -> std::optional<JoinEngine::Piece> {
        return at < pieces.size() ? std::optional(pieces[at++]) : std::nullopt;
    };
}

TEST(JoinEngine, JoinsThePiecesInOrderWithTheirDigestsAndTheWholes) {
    TempDir dir;
    // Empty, one byte, around a hash slot, and more than a copy buffer.
    const std::size_t sizes[] = {0, 1, kHashSlotSize - 1, kHashSlotSize + 1,
                                 3 * kCopyBufferSize + 5};
    std::vector<JoinEngine::Piece> pieces;
    std::vector<std::string> bytes;
    std::string joined;
    for (std::size_t size : sizes) {
        bytes.push_back(PatternBytes(size, static_cast<std::uint32_t>(size)));
        pieces.push_back({dir / ("P." + std::to_string(pieces.size())), -1});
        WriteFileBytes(pieces.back().path, bytes.back());
        joined += bytes.back();
    }
    const DigestKinds sha256 = DigestKinds::Of(DigestKind::Sha256);
    for (bool threads : {true, false}) {
        JoinEngine engine(dir / "", sha256, sha256);
        if (!threads) {
            engine.HashOnThisThread();
        }
        StringSink sink;
        std::size_t at = 0;
        std::vector<Sha256Digest> digests;
        ASSERT_TRUE(engine.Run(&sink, PiecesAt(pieces, at), [&](const JoinEngine::Report& report) {
            EXPECT_EQ(report.end, JoinEngine::End::Read) << report.path;
            EXPECT_EQ(report.index, static_cast<std::int64_t>(digests.size()));
            digests.push_back(report.digests.sha256);
            return true;
        }));
        EXPECT_TRUE(sink.joined == joined);
        EXPECT_EQ(sink.written, static_cast<std::int64_t>(joined.size()));
        EXPECT_EQ(engine.Length(), static_cast<std::int64_t>(joined.size()));
        ASSERT_EQ(digests.size(), bytes.size());
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            EXPECT_EQ(digests[k], DigestOf(bytes[k])) << k;
        }
        EXPECT_EQ(engine.Whole().sha256, DigestOf(joined));
    }
    // With no thread to be had (ulimit -u), the same on the calling thread. The child runs as a
    // user of its own: the folder is open to it.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    EXPECT_EQ(ExitStatusUnderTaskLimit(
                  1,
                  [&] {
                      JoinEngine engine(dir / "", sha256, sha256);
                      StringSink sink;
                      std::size_t at = 0;
                      return engine.Run(&sink, PiecesAt(pieces, at),
                                        [](const JoinEngine::Report&) { return true; }) &&
                             sink.joined == joined && engine.Whole().sha256 == DigestOf(joined);
                  }),
              0);
}

// What each piece that is not read whole ends as. Without a sink (verify) every piece is told;
// with one the run ends at the first.
TEST(JoinEngine, EachPieceThatCannotBeReadWholeIsToldWhy) {
    TempDir dir;
    WriteFileBytes(dir / "good", "good bytes");
    ASSERT_EQ(::symlink((dir / "good").c_str(), (dir / "link").c_str()), 0);
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    using End = JoinEngine::End;
    struct Case {
        JoinEngine::Piece piece;
        End end;
    };
    const std::vector<Case> cases = {
        {{dir / "good", 10}, End::Read},
        {{dir / "missing"}, End::Missing},
        {{dir / "link"}, End::NotRegular},
        {{dir / "folder"}, End::NotRegular},
        {{dir / "good", 11}, End::SizeDiffers},
        {{dir / "good", -1, /*named=*/false}, End::Missing},
        {{"/proc/self/status"}, End::SizeChanged},  // "regular", of size 0, yet it reads
    };
    std::vector<JoinEngine::Piece> pieces;
    for (const Case& c : cases) {
        pieces.push_back(c.piece);
    }
    JoinEngine engine(dir / "", DigestKinds::Of(DigestKind::Md5), {});
    std::size_t at = 0;
    std::vector<End> ends;
    EXPECT_TRUE(engine.Run(nullptr, PiecesAt(pieces, at), [&](const JoinEngine::Report& report) {
        ends.push_back(report.end);
        return true;
    }));
    ASSERT_EQ(ends.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        EXPECT_EQ(ends[k], cases[k].end) << cases[k].piece.path;
    }

    StringSink sink;
    ends.clear();
    EXPECT_FALSE(engine.Run(&sink, PiecesAt(pieces, at), [&](const JoinEngine::Report& report) {
        ends.push_back(report.end);
        return true;
    }));
    EXPECT_EQ(ends, (std::vector<End>{End::Read, End::Missing}));
    EXPECT_EQ(sink.joined, "good bytes");
}

// In a sticky folder a stranger's piece is not taken, through a link of theirs or not.
TEST(JoinEngine, AStrangersPieceInAStickyFolderIsNotTaken) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can make another user's file";
    }
    constexpr uid_t kNobody = 65534;
    TempDir dir;
    const std::string shared = dir / "shared/";
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    WriteFileBytes(shared + "ours", "ours");
    WriteFileBytes(shared + "theirs", "theirs");
    ASSERT_EQ(::chown((shared + "theirs").c_str(), kNobody, kNobody), 0);
    const std::vector<JoinEngine::Piece> pieces = {{shared + "ours"}, {shared + "theirs"}};
    JoinEngine engine(shared, {}, {});
    std::size_t at = 0;
    std::vector<JoinEngine::End> ends;
    engine.Run(nullptr, PiecesAt(pieces, at), [&](const JoinEngine::Report& report) {
        ends.push_back(report.end);
        return true;
    });
    EXPECT_EQ(ends,
              (std::vector<JoinEngine::End>{JoinEngine::End::Read, JoinEngine::End::NotTrusted}));
}

}  // namespace
}  // namespace zelto::testing
