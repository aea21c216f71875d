// Copies byte ranges between two open files by the cheapest means the file systems offer:
// sharing the extents (FICLONERANGE: XFS with reflink, btrfs) where the offsets and the
// length are whole blocks, a copy inside the kernel (copy_file_range) elsewhere, and read and
// write through a buffer where neither works (other file systems, files on two file systems,
// older kernels). A method that a pair of files refuses is not tried again for them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zelto {

class CFile;

enum class CopyMethod { Clone, Kernel, ReadWrite };  // cheapest first

// The cheapest method any copy may use from now on; tests force the fallbacks with it.
void LimitCopyMethods(CopyMethod cheapest);

// Bytes a clone is asked for at a time: a clone costs a call whatever its length, and this keeps
// a 230MByte piece to a few calls while the bar still moves within it.
inline constexpr std::size_t kCloneChunk = std::size_t{64} * 1024 * 1024;

class RangeCopier {
  public:
    RangeCopier();

    // A new pair of files: every method may be tried again.
    void Reset();

    // What a copy must leave in the caller's buffer besides the file.
    enum class Bytes {
        NotNeeded,
        // The input's bytes, as read just after the copy (a split hashes its input): a
        // clone still shares the extents, and the buffer is read from the input's pages.
        OfTheInput,
        // The very bytes written (a restore hashes what it puts in place): they are read
        // into the buffer and written from it. The kernel's copy would cost about what the
        // write does, and reading the output back a third pass.
        AsWritten,
    };

    // Copies up to `count` bytes of `in` from `inOffset` to `out` at `outOffset`; fewer only
    // at the end of `in` (0 past it). `buffer` (`count` bytes at least) is used when the bytes
    // go through memory. Read and write errors throw CFileException.
    std::size_t Copy(CFile& in, std::int64_t inOffset, CFile& out, std::int64_t outOffset,
                     std::size_t count, char* buffer, Bytes bytes = Bytes::NotNeeded);

    // Shares the extents of up to `count` bytes where the file system can (XFS, btrfs) and the
    // range is of whole blocks; 0 where it cannot, and nothing was copied. A clone costs the
    // same for any length, so callers give it far more than a buffer's worth at a time.
    std::size_t CloneAt(CFile& in, std::int64_t inOffset, CFile& out, std::int64_t outOffset,
                        std::size_t count);
    // True while a clone may still succeed.
    bool Clones() const { return m_cheapest == CopyMethod::Clone; }

    // The method the last Copy used.
    CopyMethod LastMethod() const { return m_last; }
    // True while a kernel method is still possible: the bytes then need not pass through
    // memory unless someone reads them.
    bool KernelCopies() const { return m_cheapest != CopyMethod::ReadWrite; }

  private:
    std::size_t Clone(CFile& in, std::int64_t inOffset, CFile& out, std::int64_t outOffset,
                      std::size_t count);

    CopyMethod m_cheapest;
    CopyMethod m_last = CopyMethod::ReadWrite;
    std::int64_t m_blockSize = 0;  // of the output's file system, once known
    std::int64_t m_inSize = -1;    // of the input when it was last looked at
};

// Reads up to `count` bytes at `offset` (fewer only at the end of the file); throws
// CFileException on a read error.
std::size_t ReadAt(CFile& file, std::int64_t offset, void* buffer, std::size_t count);
// Writes all `count` bytes at `offset`; throws CFileException on a write error.
void WriteAt(CFile& file, std::int64_t offset, const void* buffer, std::size_t count);

}  // namespace zelto
