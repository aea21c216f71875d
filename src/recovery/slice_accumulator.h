// A set of output slices (recovery slices while creating, rebuilt input slices while
// repairing), each the sum of factor · input over the inputs added. The work is spread over the
// pool by columns, so no two threads write the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/copy_buffer.h"
#include "platform/worker_pool.h"
#include "recovery/gf16.h"

namespace zelto::recovery {

class SliceAccumulator {
  public:
    SliceAccumulator(WorkerPool& pool, std::size_t outputs, std::size_t bytes);

    std::size_t Outputs() const { return m_outputs; }
    std::size_t Bytes() const { return m_bytes; }
    std::uint8_t* Output(std::size_t k) {
        return reinterpret_cast<std::uint8_t*>(m_buffer.get()) + k * m_stride;
    }
    void Clear();

    // output(k) ^= factor(g, k) · input(g) over the bytes from `from` (a multiple of 64) to
    // `bytes`, for every input g and output k; `factors` is row-major, inputs.size() × Outputs().
    void Add(std::span<const std::uint8_t* const> inputs, std::span<const Gf16> factors,
             std::size_t bytes, std::size_t from = 0);

  private:
    WorkerPool& m_pool;
    std::size_t m_outputs, m_bytes, m_stride;
    CopyBuffer m_buffer;
};

}  // namespace zelto::recovery
