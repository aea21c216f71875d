#include "recovery/par2_reader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string_view>

#include "platform/file.h"
#include "platform/range_copy.h"
#include "recovery/piece_io.h"
#include "recovery/recovery_messages.h"
#include "text/catalogue.h"

namespace zelto::recovery {

namespace {

// No critical packet of a set within the limits is larger (a main packet of 32768 files and as
// many more outside the set is 1 MiB).
constexpr std::uint64_t kMaxCriticalPacket = 4ull << 20;
// A file name is at most a few KiB in any file system: a description or Unicode name packet
// larger than this is no one's.
constexpr std::uint64_t kMaxNamePacket = 64 << 10;
// Slice checksums of a whole set within the limits: 20 bytes a slice.
constexpr std::uint64_t kMaxChecksumBytes = 20 * kMaxInputSlices;
constexpr std::size_t kWindow = 1 << 20;
constexpr std::size_t kMaxSets = 64;

struct Header {
    std::uint64_t offset = 0, length = 0;
    Md5Digest hash{}, setId{};
    PacketType type{};
    // The body's first 16 bytes (a file's id, for the packets that describe one), when the walk's
    // window holds them: unchecked, only to pass over a copy of a packet already taken.
    std::optional<Md5Digest> lead;
};

// Walks the packets of one file. `visit` checks a packet and says whether it was a good one
// (the walk then goes on after it) or not (the walk looks for the next magic one byte on).
// The walks' read buffers, made once for all the files of a set: a fresh megabyte for every
// walk and every packet checked cost more than the reads.
struct WalkBuffers {
    std::unique_ptr<char[]> window = std::make_unique_for_overwrite<char[]>(kWindow);
    std::unique_ptr<char[]> chunk = std::make_unique_for_overwrite<char[]>(kWindow);
    // The bytes hashed so far, of about the files' size (the volumes' packets are most of it).
    const ReadProgress* progress = nullptr;
    std::uint64_t hashed = 0, total = 0;

    void Hashed(std::uint64_t bytes) {
        hashed += bytes;
        if (progress != nullptr && *progress) {
            (*progress)(std::min(hashed, total), total);
        }
    }
};

class PacketWalk {
  public:
    PacketWalk(CFile& file, std::uint64_t size, WalkBuffers& buffers)
        : m_file(file), m_size(size), m_buffers(buffers) {
        m_budget = 4 * size + (64ull << 20);
    }

    // False when the walk stopped early, the file being too damaged to read through.
    bool Run(const std::function<bool(const Header&)>& visit) {
        // One window of the file is kept and read again only when the walk leaves it: a volume
        // file holds thousands of small packets, each found within the same window.
        const std::span<char> window(
            m_buffers.window.get(),
            static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, m_size)));
        std::uint64_t held = 0;  // the window's offset in the file
        std::size_t got = 0;     // and the bytes it holds from there
        std::uint64_t pos = 0;
        while (pos + kPacketHeaderSize <= m_size) {
            if (pos < held || pos + kPacketMagic.size() > held + got) {
                held = pos;
                got = ReadAt(m_file, pos, window.data(),
                             std::min<std::uint64_t>(window.size(), m_size - pos));
                if (got < kPacketMagic.size()) {
                    break;
                }
            }
            const std::size_t from = static_cast<std::size_t>(pos - held);
            const void* found =
                memmem(window.data() + from, got - from, kPacketMagic.data(), kPacketMagic.size());
            if (found == nullptr) {
                // A magic cut by the window's end is found in the next one.
                pos = held + got - (kPacketMagic.size() - 1);
                got = 0;
                continue;
            }
            const std::uint64_t at = held + (static_cast<const char*>(found) - window.data());
            std::uint8_t raw[kPacketHeaderSize];
            if (at + kPacketHeaderSize > m_size) {
                break;
            }
            if (at + kPacketHeaderSize <= held + got) {
                std::memcpy(raw, window.data() + (at - held), kPacketHeaderSize);
            } else if (ReadAt(m_file, at, raw, kPacketHeaderSize) != kPacketHeaderSize) {
                break;
            }
            Header header;
            header.offset = at;
            header.length = GetLe64(raw + 8);
            std::memcpy(header.hash.data(), raw + 16, 16);
            std::memcpy(header.setId.data(), raw + 32, 16);
            std::memcpy(header.type.data(), raw + 48, 16);
            if (at + kPacketHeaderSize + 16 <= held + got) {
                header.lead.emplace();
                std::memcpy(header.lead->data(), window.data() + (at - held) + kPacketHeaderSize,
                            16);
            }
            const bool sane = header.length >= kPacketHeaderSize && header.length % 4 == 0 &&
                              header.length <= m_size - at;
            pos = sane && visit(header) ? at + header.length : at + 1;
            if (m_budget == 0) {
                return false;
            }
        }
        return true;
    }

    // Whether the packet's MD5 is right, reading it in pieces; `body` gets its body when asked.
    bool Check(const Header& header, std::string* body) {
        const std::uint64_t hashed = header.length - 32;
        if (hashed > m_budget) {
            m_budget = 0;
            return false;
        }
        m_budget -= hashed;
        Md5 md5;
        const std::span<char> chunk(
            m_buffers.chunk.get(),
            static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, hashed)));
        if (body != nullptr) {
            body->clear();
        }
        for (std::uint64_t done = 0; done < hashed;) {
            const std::size_t step =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), hashed - done));
            if (ReadAt(m_file, header.offset + 32 + done, chunk.data(), step) != step) {
                return false;
            }
            md5.Update(chunk.data(), step);
            m_buffers.Hashed(step);
            if (body != nullptr) {
                const std::size_t skip =
                    done < 32 ? static_cast<std::size_t>(std::min<std::uint64_t>(32 - done, step))
                              : 0;
                body->append(chunk.data() + skip, step - skip);
            }
            done += step;
        }
        return md5.Peek() == header.hash;
    }

  private:
    CFile& m_file;
    std::uint64_t m_size;
    std::uint64_t m_budget;
    WalkBuffers& m_buffers;
};

struct MainInfo {
    std::uint64_t sliceSize = 0;
    std::vector<Md5Digest> ids;
    std::size_t seen = 0, order = 0;
    bool tooLarge = false;
};

// On one line: the reason is a line of a report (verify's verdict), where a line end would be
// shown escaped.
std::string WithPath(const char* text, const std::string& path) {
    return std::string(text) + " (" + path + ")";
}

std::string TrimZeros(std::string text, std::size_t unit) {
    while (text.size() >= unit && std::all_of(text.end() - static_cast<std::ptrdiff_t>(unit),
                                              text.end(), [](char c) { return c == '\0'; })) {
        text.resize(text.size() - unit);
    }
    return text;
}

}  // namespace

RecoverySetRead ReadRecoverySet(const std::vector<std::string>& paths,
                                const ReadProgress& progress) {
    std::vector<std::unique_ptr<CFile>> files;
    std::vector<std::uint64_t> sizes;
    for (const std::string& path : paths) {
        auto file = std::make_unique<CFile>();
        if (!file->Open(path, CFile::modeRead)) {
            return RecoverySetRead::Refused(
                WithPath(Tr(recovery_text::kRecoveryFileUnreadable), path));
        }
        sizes.push_back(OpenFileSize(*file));
        files.push_back(std::move(file));
    }

    WalkBuffers buffers;
    buffers.progress = &progress;
    for (const std::uint64_t size : sizes) {
        buffers.total += size;
    }

    // First pass: the main packets, to choose the set.
    std::map<Md5Digest, MainInfo> mains;
    std::string note;
    for (std::size_t f = 0; f < files.size(); ++f) {
        PacketWalk walk(*files[f], sizes[f], buffers);
        const bool complete = walk.Run([&](const Header& header) {
            if (header.type != kMainPacket || header.length > kMaxCriticalPacket ||
                header.length < kPacketHeaderSize + 12) {
                return false;
            }
            std::string body;
            if (!walk.Check(header, &body) || Md5Of(body.data(), body.size()) != header.setId) {
                return false;
            }
            auto found = mains.find(header.setId);
            if (found == mains.end()) {
                if (mains.size() >= kMaxSets) {
                    return true;
                }
                MainInfo info;
                const auto* raw = reinterpret_cast<const std::uint8_t*>(body.data());
                info.sliceSize = GetLe64(raw);
                const std::uint64_t count = GetLe32(raw + 8);
                if (count > kMaxInputSlices || 12 + 16 * count > body.size()) {
                    info.tooLarge = true;
                } else {
                    for (std::uint64_t i = 0; i < count; ++i) {
                        Md5Digest id;
                        std::memcpy(id.data(), raw + 12 + 16 * i, 16);
                        info.ids.push_back(id);
                    }
                }
                info.order = mains.size();
                found = mains.emplace(header.setId, std::move(info)).first;
            }
            ++found->second.seen;
            return true;
        });
        if (!complete) {
            note = WithPath(Tr(recovery_text::kTooDamaged), paths[f]);
        }
    }
    if (mains.empty()) {
        return RecoverySetRead::Refused(
            note.empty() ? std::string(Tr(recovery_text::kNoRecoverySet)) : note);
    }
    auto chosen = std::max_element(mains.begin(), mains.end(), [](const auto& a, const auto& b) {
        return a.second.seen != b.second.seen ? a.second.seen < b.second.seen
                                              : a.second.order > b.second.order;
    });
    const Md5Digest setId = chosen->first;
    const MainInfo& main = chosen->second;
    if (main.tooLarge) {
        return RecoverySetRead::Refused(std::string(Tr(recovery_text::kSetTooLarge)));
    }
    if (main.sliceSize == 0 || main.sliceSize % 4 != 0) {
        return RecoverySetRead::Refused(std::string(Tr(recovery_text::kBadSliceSize)));
    }
    const std::set<Md5Digest> wanted(main.ids.begin(), main.ids.end());
    if (wanted.size() != main.ids.size()) {
        return RecoverySetRead::Refused(std::string(Tr(recovery_text::kIncomplete)));
    }

    // Second pass: that set's packets, the first good one of each.
    struct Described {
        std::optional<InputFileEntry> entry;
        std::optional<std::string> checksums, unicode;
    };
    std::map<Md5Digest, Described> described;
    std::uint64_t checksumBytes = 0;
    bool tooLarge = false;
    RecoverySet result;
    const std::uint64_t sliceSize = main.sliceSize;
    for (std::size_t f = 0; f < files.size(); ++f) {
        PacketWalk walk(*files[f], sizes[f], buffers);
        const bool complete = walk.Run([&](const Header& header) {
            if (header.setId != setId) {
                return false;
            }
            const std::uint64_t bodyLength = header.length - kPacketHeaderSize;
            if (header.type == kRecoverySlicePacket) {
                if (bodyLength != 4 + sliceSize) {
                    return false;
                }
                std::uint8_t raw[4];
                if (ReadAt(*files[f], header.offset + kPacketHeaderSize, raw, 4) != 4) {
                    return false;
                }
                const std::uint32_t exponent = GetLe32(raw);
                if (exponent >= kMaxRecoverySlices || result.recovery.contains(exponent)) {
                    return exponent < kMaxRecoverySlices && walk.Check(header, nullptr);
                }
                if (!walk.Check(header, nullptr)) {
                    return false;
                }
                result.recovery[exponent] = {paths[f], header.offset + kPacketHeaderSize + 4};
                return true;
            }
            const bool fileDescription = header.type == kFileDescriptionPacket;
            const bool checksums = header.type == kSliceChecksumPacket;
            const bool unicode = header.type == kUnicodeNamePacket;
            if (!(fileDescription || checksums || unicode) || header.length > kMaxCriticalPacket ||
                bodyLength < 16 || (!checksums && header.length > kMaxNamePacket)) {
                return header.type == kMainPacket || header.type == kCreatorPacket
                           ? header.length <= kMaxCriticalPacket && walk.Check(header, nullptr)
                           : false;
            }
            // Every volume repeats the critical packets: a copy of one already taken, or of one
            // for a file outside the set, is passed over without its MD5 (the walk looks for
            // the next packet from here, as after a damaged one).
            if (header.lead) {
                if (!wanted.contains(*header.lead)) {
                    return false;
                }
                const auto known = described.find(*header.lead);
                if (known != described.end() && ((fileDescription && known->second.entry) ||
                                                 (checksums && known->second.checksums) ||
                                                 (unicode && known->second.unicode))) {
                    return false;
                }
            }
            std::string body;
            if (!walk.Check(header, &body)) {
                return false;
            }
            Md5Digest id;
            std::memcpy(id.data(), body.data(), 16);
            if (!wanted.contains(id)) {
                return true;
            }
            Described& d = described[id];
            if (fileDescription && !d.entry && body.size() >= 56) {
                const auto* raw = reinterpret_cast<const std::uint8_t*>(body.data());
                InputFileEntry entry;
                entry.id = id;
                std::memcpy(entry.md5.data(), raw + 16, 16);
                std::memcpy(entry.md5First16k.data(), raw + 32, 16);
                entry.length = GetLe64(raw + 48);
                entry.name = TrimZeros(body.substr(56), 1);
                d.entry = std::move(entry);
            } else if (checksums && !d.checksums) {
                // What the set keeps stays within what any set within the limits can need.
                checksumBytes += body.size() - 16;
                if (checksumBytes > kMaxChecksumBytes) {
                    tooLarge = true;
                    return true;
                }
                d.checksums = body.substr(16);
            } else if (unicode && !d.unicode) {
                d.unicode = TrimZeros(body.substr(16), 2);
            }
            return true;
        });
        if (!complete) {
            note = WithPath(Tr(recovery_text::kTooDamaged), paths[f]);
        }
    }

    if (tooLarge) {
        return RecoverySetRead::Refused(std::string(Tr(recovery_text::kSetTooLarge)));
    }
    result.description.setId = setId;
    result.description.sliceSize = sliceSize;
    for (const Md5Digest& id : main.ids) {
        Described& d = described[id];
        if (!d.entry || !d.checksums) {
            return RecoverySetRead::Refused(std::string(Tr(recovery_text::kIncomplete)));
        }
        InputFileEntry entry = std::move(*d.entry);
        const std::uint64_t slices = SliceCount(entry.length, sliceSize);
        result.inputSlices += slices;
        if (slices > kMaxInputSlices || result.inputSlices > kMaxInputSlices) {
            return RecoverySetRead::Refused(std::string(Tr(recovery_text::kSetTooLarge)));
        }
        if (d.checksums->size() != 20 * slices) {
            return RecoverySetRead::Refused(std::string(Tr(recovery_text::kIncomplete)));
        }
        const auto* raw = reinterpret_cast<const std::uint8_t*>(d.checksums->data());
        for (std::uint64_t j = 0; j < slices; ++j) {
            SliceChecksum slice;
            std::memcpy(slice.md5.data(), raw + 20 * j, 16);
            slice.crc32 = GetLe32(raw + 20 * j + 16);
            entry.slices.push_back(slice);
        }
        if (d.unicode) {
            bool ok = false;
            std::string name = Utf16LeToUtf8(*d.unicode, &ok);
            if (ok && !name.empty()) {
                entry.name = std::move(name);
            }
        }
        result.description.files.push_back(std::move(entry));
    }
    std::set<std::string_view> names;
    for (const InputFileEntry& entry : result.description.files) {
        if (!names.insert(entry.name).second) {
            return RecoverySetRead::Refused(std::string(Tr(recovery_text::kNameTwice)));
        }
    }
    return result;
}

}  // namespace zelto::recovery
