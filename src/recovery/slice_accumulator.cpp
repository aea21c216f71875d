/*
 * Keeps running sums of factor · input in one buffer, where the outputs lie m_stride bytes apart.
 * Add first prepares a multiply table for each pair of input and output, then has the pool work
 * through separate byte columns. Sums carry over from one Add to the next until Clear zeroes them.
 */
#include "recovery/slice_accumulator.h"

#include <algorithm>
#include <cstring>

#include "recovery/gf16_muladd.h"

namespace zelto::recovery {

// The stride is rounded up to a multiple of 64 (100 bytes take 128), and at least one byte is
// requested even with no outputs.
SliceAccumulator::SliceAccumulator(WorkerPool& pool, std::size_t outputs, std::size_t bytes)
    : m_pool(pool),
      m_outputs(outputs),
      m_bytes(bytes),
      m_stride((bytes + 63) / 64 * 64),
      m_buffer(MakeCopyBuffer(std::max<std::size_t>(1, outputs * m_stride))) {
    Clear();
}

void SliceAccumulator::Clear() {
    std::memset(m_buffer.get(), 0, m_outputs * m_stride);
}

// `bytes` must not exceed Bytes(), and each input must be readable up to `bytes`, as offsets are
// the same in inputs and outputs.
void SliceAccumulator::Add(std::span<const std::uint8_t* const> inputs,
                           std::span<const Gf16> factors, std::size_t bytes, std::size_t from) {
    const std::size_t count = inputs.size();
    if (count == 0 || m_outputs == 0 || bytes <= from) {
        return;
    }
    std::vector<MulAddTables> tables(count * m_outputs);
    // Each task fills only its own row g, so the table needs no lock.
    m_pool.Run(count, [&](std::size_t g) {
        for (std::size_t k = 0; k < m_outputs; ++k) {
            tables[g * m_outputs + k] = MakeMulAddTables(factors[g * m_outputs + k]);
        }
    });
    // Columns of a size that gives every thread a few, each walked in blocks small enough that
    // an output block stays in the first-level cache while all inputs pass over it.
    constexpr std::size_t kBlock = 16384;
    const std::size_t threads = m_pool.Size();
    const std::size_t span = bytes - from;
    // With 4 threads, 100000 bytes give 6250, raised to one block of 16384, hence 7 columns, the
    // last one shorter.
    std::size_t column = (span + threads * 4 - 1) / (threads * 4);
    column = std::max<std::size_t>(kBlock, (column + kBlock - 1) / kBlock * kBlock);
    const std::size_t columns = (span + column - 1) / column;
    const MulAddKernel kernel = BestMulAddKernel();
    m_pool.Run(columns, [&](std::size_t c) {
        const std::size_t start = from + c * column, end = std::min(bytes, start + column);
        for (std::size_t block = start; block < end; block += kBlock) {
            const std::size_t length = std::min(kBlock, end - block);
            for (std::size_t k = 0; k < m_outputs; ++k) {
                std::uint8_t* out = Output(k) + block;
                for (std::size_t g = 0; g < count; ++g) {
                    // A zero factor would add nothing to the sum.
                    if (factors[g * m_outputs + k] != 0) {
                        MulAdd(out, inputs[g] + block, length, tables[g * m_outputs + k], kernel);
                    }
                }
            }
        }
    });
}

}  // namespace zelto::recovery
