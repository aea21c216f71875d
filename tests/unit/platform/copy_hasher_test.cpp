// The hashes taken behind a copy: each part and the whole come out as one hash of the same
// bytes would give, however the bytes arrive.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <system_error>
#include <thread>

#include "platform/copy_hasher.h"
#include "task_limit.h"
#include "temp_dir.h"

namespace zelto {
namespace {

std::string Hex(std::string_view bytes) {
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return ToHex(hash.Final());
}

TEST(Sha256Test, KnownDigestsAndHex) {
    EXPECT_EQ(Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string hex = Hex("abc");
    EXPECT_EQ(ToHex(*DigestFromHex(hex)), hex);
    std::string upper = hex;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(ToHex(*DigestFromHex(upper)), hex);
    EXPECT_FALSE(DigestFromHex(hex.substr(1)));
    EXPECT_FALSE(DigestFromHex(hex.substr(1) + "g"));
}

TEST(CopyHasherTest, PartsAndWholeMatchOneHashOfTheSameBytes) {
    // Small slots, so the ring wraps many times; on threads and on the copy's own thread.
    constexpr std::size_t kBuffer = 4096;
    const std::string bytes = testing::PatternBytes(200000, 9);
    std::mt19937 random(5);
    for (auto [whole, threads] : {std::pair{true, true}, std::pair{false, true},
                                  std::pair{true, false}, std::pair{false, false}}) {
        for (int round = 0; round < 20; ++round) {
            CopyHasher hasher(kBuffer, whole, threads);
            std::vector<std::string> parts(1);
            std::vector<std::string> digests;
            for (std::size_t at = 0; at < bytes.size();) {
                // Chunks of any size up to a buffer, empty ones and empty parts included.
                std::size_t count = std::min(bytes.size() - at, random() % (kBuffer + 1));
                std::memcpy(hasher.Space(count), bytes.data() + at, count);
                hasher.Add(count);
                parts.back() += bytes.substr(at, count);
                at += count;
                if (random() % 7 == 0) {
                    hasher.EndPart();
                    parts.emplace_back();
                    if (std::optional<Digests> done = hasher.TakePart()) {
                        digests.push_back(ToHex(done->sha256));
                    }
                }
            }
            hasher.EndPart();
            const Sha256Digest all = hasher.Finish().sha256;
            while (std::optional<Digests> done = hasher.WaitPart()) {
                digests.push_back(ToHex(done->sha256));
            }
            ASSERT_EQ(digests.size(), parts.size());
            for (std::size_t k = 0; k < parts.size(); ++k) {
                EXPECT_EQ(digests[k], Hex(parts[k])) << k;
            }
            if (whole) {
                EXPECT_EQ(ToHex(all), Hex(bytes));
            }
        }
    }
}

// Other tools' kinds: CRC-32 and MD5 of the parts, MD5 of the whole, as zlib and md5sum give them,
// with the kinds not asked for left out.
TEST(CopyHasherTest, TheKindsAskedForComeOutForPartsAndWhole) {
    auto hex = [](const std::string& bytes) {
        std::string text;
        for (unsigned char byte : bytes) {
            text += "0123456789abcdef"[byte >> 4];
            text += "0123456789abcdef"[byte & 15];
        }
        return text;
    };
    DigestKinds parts = DigestKinds::Of(DigestKind::Crc32);
    parts.Add(DigestKind::Md5);
    for (bool threads : {true, false}) {
        CopyHasher hasher(4096, parts, DigestKinds::Of(DigestKind::Md5), threads);
        for (std::string_view part : {"abc", "123456789"}) {
            std::memcpy(hasher.Space(part.size()), part.data(), part.size());
            hasher.Add(part.size());
            hasher.EndPart();
        }
        const Digests whole = hasher.Finish();
        const std::optional<Digests> first = hasher.WaitPart();
        const std::optional<Digests> second = hasher.WaitPart();
        ASSERT_TRUE(first && second && !hasher.WaitPart());
        EXPECT_EQ(first->crc32, 0x352441C2u);
        EXPECT_EQ(hex(first->Bytes(DigestKind::Md5)), "900150983cd24fb0d6963f7d28e17f72");
        EXPECT_EQ(hex(second->Bytes(DigestKind::Crc32)), "cbf43926");
        EXPECT_EQ(hex(second->Bytes(DigestKind::Md5)), "25f9e794323b453885f5181f1b624d0b");
        EXPECT_EQ(second->sha256, Sha256Digest{});
        EXPECT_EQ(hex(whole.Bytes(DigestKind::Md5)), "1722442b586a85c95593a9c6131a0ebd");

        // The whole alone: no part is hashed, and none waits to be taken.
        CopyHasher wholeOnly(4096, {}, DigestKinds::Of(DigestKind::Md5), threads);
        for (std::string_view part : {"abc", "123456789"}) {
            std::memcpy(wholeOnly.Space(part.size()), part.data(), part.size());
            wholeOnly.Add(part.size());
            wholeOnly.EndPart();
        }
        EXPECT_EQ(hex(wholeOnly.Finish().Bytes(DigestKind::Md5)),
                  "1722442b586a85c95593a9c6131a0ebd");
        EXPECT_FALSE(wholeOnly.TakePart());
        EXPECT_FALSE(wholeOnly.WaitPart());
    }
}

TEST(CopyHasherTest, ADroppedHasherStopsItsThreads) {
    // As when an exception passes: bytes handed over but never waited for.
    for (int round = 0; round < 50; ++round) {
        CopyHasher hasher(65536, true);
        for (int k = 0; k < 6; ++k) {
            std::memset(hasher.Space(65536), k, 65536);
            hasher.Add(65536);
        }
        hasher.EndPart();
    }
}

// When its threads cannot be started (the parts' thread alone, or none), the hashes are taken
// on the copy's thread and come out the same; nothing aborts.
TEST(CopyHasherTest, HashesWithTheThreadsThatCouldBeStarted) {
    const std::string bytes = testing::PatternBytes(100000, 3);
    auto hashesRight = [&] {
        CopyHasher hasher(4096, true);
        std::vector<std::string> parts(1);
        std::vector<std::string> digests;
        for (std::size_t at = 0; at < bytes.size(); at += 4096) {
            const std::size_t count = std::min<std::size_t>(4096, bytes.size() - at);
            std::memcpy(hasher.Space(count), bytes.data() + at, count);
            hasher.Add(count);
            parts.back() += bytes.substr(at, count);
            if (at % 40960 == 0) {
                hasher.EndPart();
                parts.emplace_back();
                if (std::optional<Digests> done = hasher.TakePart()) {
                    digests.push_back(ToHex(done->sha256));
                }
            }
        }
        hasher.EndPart();
        const Sha256Digest all = hasher.Finish().sha256;
        while (std::optional<Digests> done = hasher.WaitPart()) {
            digests.push_back(ToHex(done->sha256));
        }
        if (digests.size() != parts.size() || ToHex(all) != Hex(bytes)) {
            return false;
        }
        for (std::size_t k = 0; k < parts.size(); ++k) {
            if (digests[k] != Hex(parts[k])) {
                return false;
            }
        }
        return true;
    };
    for (rlim_t tasks : {1, 2}) {
        EXPECT_EQ(testing::ExitStatusUnderTaskLimit(tasks, hashesRight), 0) << tasks << " tasks";
    }
    // The check itself: at the limit no thread starts.
    EXPECT_EQ(testing::ExitStatusUnderTaskLimit(1,
                                                [] {
                                                    try {
                                                        std::thread([] {}).join();
                                                    } catch (const std::system_error&) {
                                                        return true;
                                                    }
                                                    return false;
                                                }),
              0);
}

}  // namespace
}  // namespace zelto
