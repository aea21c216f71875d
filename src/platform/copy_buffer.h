// The buffer a copy reads into and writes from, aligned to a memory page.
//
// The kernel copies file pages into it and out of it; with a buffer that starts off a page
// boundary (what operator new hands out for large blocks: 16 bytes past one) the copy into it
// runs at a fraction of its speed on current x86 CPUs, and a split or restore became slower
// than `split` or `cat`, which align their buffers for the same reason.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace zelto {

inline constexpr std::size_t kCopyBufferAlignment = 4096;

struct CopyBufferDelete {
    void operator()(char* buffer) const {
        ::operator delete[](buffer, std::align_val_t{kCopyBufferAlignment});
    }
};

using CopyBuffer = std::unique_ptr<char[], CopyBufferDelete>;

// `size` bytes, not initialised; throws std::bad_alloc like new.
inline CopyBuffer MakeCopyBuffer(std::size_t size) {
    return CopyBuffer(
        static_cast<char*>(::operator new[](size, std::align_val_t{kCopyBufferAlignment})));
}

}  // namespace zelto
