// GF(2^16) multiply-add throughput of our kernels and of Debian's libgf-complete (w = 16, its
// default region method, PAR2's polynomial), on one core, with a check that all give the same
// bytes. Built and run by bench/gf16_kernels.sh.
extern "C" {
#include <gf_complete.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "recovery/gf16_muladd.h"

using namespace zelto::recovery;

namespace {

constexpr std::size_t kBytes = 1 << 20;  // a region that stays in the second-level cache
constexpr int kRounds = 2000;

// The best of ten timings: on a shared machine the others' load only ever slows a run down.
template <class F>
double GbPerSecond(F run) {
    run();
    double best = 0;
    for (int trial = 0; trial < 10; ++trial) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRounds / 10; ++i) {
            run();
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::max(best, static_cast<double>(kBytes) * (kRounds / 10) / took.count() / 1e9);
    }
    return best;
}

}  // namespace

int main() {
    std::vector<std::uint8_t> src(kBytes), dst(kBytes), check(kBytes);
    std::mt19937 random(1);
    for (auto& b : src) b = static_cast<std::uint8_t>(random());
    const Gf16 factor = 0xBEEF;
    const MulAddTables tables = MakeMulAddTables(factor);

    gf_t gf;
    if (!gf_init_easy(&gf, 16)) {
        std::fprintf(stderr, "gf_init_easy failed\n");
        return 1;
    }
    std::memset(check.data(), 0, kBytes);
    gf.multiply_region.w32(&gf, src.data(), check.data(), factor, kBytes, 1);
    for (MulAddKernel kernel : {MulAddKernel::Scalar, MulAddKernel::Ssse3, MulAddKernel::Avx2}) {
        if (!MulAddKernelSupported(kernel)) {
            continue;
        }
        std::memset(dst.data(), 0, kBytes);
        MulAdd(dst.data(), src.data(), kBytes, tables, kernel);
        if (dst != check) {
            std::fprintf(stderr, "%s differs from libgf-complete\n", MulAddKernelName(kernel));
            return 1;
        }
        std::printf("zelto %-7s %6.2f GB/s\n", MulAddKernelName(kernel),
                    GbPerSecond([&] { MulAdd(dst.data(), src.data(), kBytes, tables, kernel); }));
    }
    std::printf("libgf-complete  %6.2f GB/s\n", GbPerSecond([&] {
                    gf.multiply_region.w32(&gf, src.data(), dst.data(), factor, kBytes, 1);
                }));
    gf_free(&gf, 0);
    return 0;
}
