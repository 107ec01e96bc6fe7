#pragma once
// QV_BENCH_VECTOR_PATH=scalar or sse2 limits the render kernels to that path for the whole run,
// so that the narrower paths are measured on a processor that has wider ones; the path taken is
// printed in the benchmark's context.
#include "display/VectorPath.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace benchpath {

inline void limitVectorPathFromEnvironment()
{
    const char* asked = std::getenv("QV_BENCH_VECTOR_PATH");
    if (asked && std::strcmp(asked, "scalar") == 0)
        display::limitVectorPath(display::VectorPath::Scalar);
    else if (asked && std::strcmp(asked, "sse2") == 0)
        display::limitVectorPath(display::VectorPath::Sse2);
    const display::VectorPath p = display::vectorPath();
    benchmark::AddCustomContext("vector_path", p == display::VectorPath::Scalar ? "scalar"
                                               : p == display::VectorPath::Sse2 ? "sse2"
                                                                                : "avx2");
}

}  // namespace benchpath
