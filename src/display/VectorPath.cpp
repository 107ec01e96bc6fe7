/*
 * Chooses the vector path for the render kernels: the processor's widest, found once, capped by a
 * limit shared through an atomic.
 */
#include "display/VectorPath.h"

#include <algorithm>
#include <atomic>

namespace display {

namespace {

std::atomic<int> g_limit{int(VectorPath::Avx2)};

}  // namespace

VectorPath processorVectorPath()
{
#if defined(__x86_64__)
    static const VectorPath widest =
        __builtin_cpu_supports("avx2") ? VectorPath::Avx2 : VectorPath::Sse2;
    return widest;
#elif defined(__SSE2__)
    return VectorPath::Sse2;
#else
    return VectorPath::Scalar;
#endif
}

VectorPath vectorPath()
{
    // The lower of the two wins. For example, a limit of Sse2 on an AVX2 processor gives min(2,
    // 1), which is Sse2.
    return VectorPath(std::min(int(processorVectorPath()), g_limit.load(std::memory_order_relaxed)));
}

void limitVectorPath(VectorPath widest)
{
    g_limit.store(int(widest), std::memory_order_relaxed);
}

}  // namespace display
