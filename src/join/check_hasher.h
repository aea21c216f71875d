// The digests a join is checked with, taken together from one pass over the bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "set/check_files.h"

namespace zelto {

class CheckHasher {
  public:
    CheckHasher();
    ~CheckHasher();
    CheckHasher(const CheckHasher&) = delete;
    CheckHasher& operator=(const CheckHasher&) = delete;

    // Only the kinds asked for are computed.
    void Want(CheckKind kind);
    bool Wants() const;
    void Update(const void* bytes, std::size_t count);
    // Ends the digests of everything added since the start (or the last Finish) and starts
    // afresh, for the next piece.
    void Finish();
    // A digest Finish ended, in the bytes the check files give (CRC-32 big-endian); empty for a
    // kind not asked for.
    const std::string& Result(CheckKind kind) const;

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace zelto
