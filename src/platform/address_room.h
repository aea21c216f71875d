// Address space held back, reserved but never touched, while something else takes its own: under
// a limit of address space (ulimit -v) whatever is taken meanwhile leaves at least this much for
// what comes after. Without a limit it costs nothing (no memory is committed).
#pragma once

#include <sys/mman.h>

#include <cstddef>

namespace zelto {

class AddressRoom {
  public:
    explicit AddressRoom(std::size_t bytes)
        : m_bytes(bytes),
          m_address(::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                           -1, 0)) {}
    ~AddressRoom() {
        if (Held()) {
            ::munmap(m_address, m_bytes);
        }
    }
    AddressRoom(const AddressRoom&) = delete;
    AddressRoom& operator=(const AddressRoom&) = delete;
    bool Held() const { return m_address != MAP_FAILED; }

  private:
    std::size_t m_bytes;
    void* m_address;
};

}  // namespace zelto
