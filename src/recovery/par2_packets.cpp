/*
 * Builds PAR2 packets as byte strings and converts file names between UTF-8 and UTF-16. Packet
 * pads a body, hashes it with the set id and type, and puts the header in front; CriticalPackets
 * calls it for the main packet, then for each file's packets, then for the creator. Integers are
 * written and read byte by byte, little-endian on any host. Ids and checksums come ready-made in
 * the set description, and files are written in the order given.
 */
#include "recovery/par2_packets.h"

#include <algorithm>
#include <cstring>

namespace zelto::recovery {

// Rounds up without adding to length, which could overflow: 10 bytes in slices of 4 give 2 + 1 =
// 3, and an empty file gives 0. sliceSize must not be zero.
std::uint64_t SliceCount(std::uint64_t length, std::uint64_t sliceSize) {
    return length / sliceSize + (length % sliceSize != 0 ? 1 : 0);
}

void PutLe64(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void PutLe32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

std::uint64_t GetLe64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

std::uint32_t GetLe32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

namespace {

void PutBytes(std::string& out, const void* bytes, std::size_t count) {
    out.append(static_cast<const char*>(bytes), count);
}

void PadTo4(std::string& body) {
    // A 5-byte body becomes 8 / 4 * 4 = 8 bytes, while one of 8 gives 11 / 4 * 4 = 8 and stays as
    // it is.
    body.resize((body.size() + 3) / 4 * 4, '\0');
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// The name enters the hash as its bare bytes, with no terminator or padding, so a padded name
// would give another id.
Md5Digest FileId(const Md5Digest& md5First16k, std::uint64_t length, std::string_view name) {
    std::string data;
    PutBytes(data, md5First16k.data(), md5First16k.size());
    PutLe64(data, length);
    data.append(name);
    return Md5Of(data.data(), data.size());
}

// Compares from the last byte down, as if the ids were 128-bit little-endian numbers. Equal ids
// give false, as a sort's ordering requires.
bool FileIdLess(const Md5Digest& a, const Md5Digest& b) {
    for (int i = 15; i >= 0; --i) {
        if (a[i] != b[i]) {
            return a[i] < b[i];
        }
    }
    return false;
}

// In PAR2 the set id is the MD5 of this body, so another order of the files makes another set.
std::string MainPacketBody(std::uint64_t sliceSize, const std::vector<InputFileEntry>& files) {
    std::string body;
    PutLe64(body, sliceSize);
    PutLe32(body, static_cast<std::uint32_t>(files.size()));
    for (const InputFileEntry& file : files) {
        PutBytes(body, file.id.data(), file.id.size());
    }
    return body;
}

std::string PacketHeader(std::uint64_t length, const Md5Digest& packetHash, const Md5Digest& setId,
                         const PacketType& type) {
    std::string header;
    PutBytes(header, kPacketMagic.data(), kPacketMagic.size());
    PutLe64(header, length);
    PutBytes(header, packetHash.data(), packetHash.size());
    PutBytes(header, setId.data(), setId.size());
    PutBytes(header, type.data(), type.size());
    return header;
}

std::string Packet(const Md5Digest& setId, const PacketType& type, std::string body) {
    // Padding comes before hashing because both the hash and the length in the header cover the
    // padded body.
    PadTo4(body);
    std::string hashed;
    PutBytes(hashed, setId.data(), setId.size());
    PutBytes(hashed, type.data(), type.size());
    hashed += body;
    const Md5Digest hash = Md5Of(hashed.data(), hashed.size());
    return PacketHeader(kPacketHeaderSize + body.size(), hash, setId, type) + body;
}

std::string CriticalPackets(const RecoverySetDescription& set, std::string_view creator) {
    std::string out = Packet(set.setId, kMainPacket, MainPacketBody(set.sliceSize, set.files));
    for (const InputFileEntry& file : set.files) {
        std::string description;
        PutBytes(description, file.id.data(), 16);
        PutBytes(description, file.md5.data(), 16);
        PutBytes(description, file.md5First16k.data(), 16);
        PutLe64(description, file.length);
        description += file.name;
        out += Packet(set.setId, kFileDescriptionPacket, std::move(description));
        // An ASCII name needs no second form. A name that is not valid UTF-8 just gets no Unicode
        // packet; its raw bytes are already in the description packet.
        if (!IsAscii(file.name)) {
            bool ok = false;
            std::string utf16 = Utf8ToUtf16Le(file.name, &ok);
            if (ok) {
                std::string unicode;
                PutBytes(unicode, file.id.data(), 16);
                unicode += utf16;
                out += Packet(set.setId, kUnicodeNamePacket, std::move(unicode));
            }
        }
        std::string checksums;
        PutBytes(checksums, file.id.data(), 16);
        // Each slice takes 20 bytes, 16 of MD5 and 4 of CRC. No index is stored, so a slice is
        // known only by its place in the list.
        for (const SliceChecksum& slice : file.slices) {
            PutBytes(checksums, slice.md5.data(), 16);
            PutLe32(checksums, slice.crc32);
        }
        out += Packet(set.setId, kSliceChecksumPacket, std::move(checksums));
    }
    out += Packet(set.setId, kCreatorPacket, std::string(creator));
    return out;
}

// `ok` turns true only after the whole text is converted, so each early return reports failure.
// Callers must test it, not the result, since an empty name converts to an empty string
// successfully.
std::string Utf8ToUtf16Le(std::string_view utf8, bool* ok) {
    std::string out;
    *ok = false;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t code = 0;
        std::size_t extra = 0;
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F, extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F, extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07, extra = 3;
        } else {
            return {};
        }
        // Rejects a sequence cut off by the end of the text before its bytes are read: a
        // three-byte lead at index 4 of 6 bytes gives 4 + 2 >= 6.
        if (i + extra >= utf8.size() && extra != 0) {
            return {};
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                return {};
            }
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, such as C0 80, which decodes to 0 although two bytes must give
        // at least 0x80, and surrogates, which are not characters of their own.
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return {};
        }
        auto put = [&](std::uint32_t unit) {
            out.push_back(static_cast<char>(unit & 0xFF));
            out.push_back(static_cast<char>(unit >> 8));
        };
        if (code >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            put(code);
        }
        i += extra + 1;
    }
    *ok = true;
    return out;
}

std::string Utf16LeToUtf8(std::string_view utf16, bool* ok) {
    std::string out;
    *ok = false;
    if (utf16.size() % 2 != 0) {
        return {};
    }
    auto unit = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(utf16[i])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(utf16[i + 1])) << 8;
    };
    for (std::size_t i = 0; i < utf16.size(); i += 2) {
        std::uint32_t code = unit(i);
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A high surrogate in the last unit has no partner, and reading one would run past the
            // end.
            if (i + 2 >= utf16.size()) {
                return {};
            }
            const std::uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                return {};
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            // Skips the low surrogate just used; the loop's own step then passes the high one.
            i += 2;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            // A low surrogate met here follows no high one, so the text is malformed.
            return {};
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            // U+4F5C splits into 4, 0x3D and 0x1C, giving the bytes E4 BD 9C.
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    *ok = true;
    return out;
}

}  // namespace zelto::recovery
